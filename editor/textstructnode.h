#pragma once

#include <QList>
#include <QString>

// One node of the outline: an environment or a section with where it starts and ends.
struct TextStructNode
{
    enum Type
    {
        Section = 1,
        Environment = 3
    };

    TextStructNode() = default;
    TextStructNode(const TextStructNode &) = delete;
    TextStructNode &operator=(const TextStructNode &) = delete;
    ~TextStructNode() { clearChildren(); }

    // Frees the children depth first, each one's children before itself. Iterative: unclosed
    // environments nest without limit, and a recursion that deep would exhaust the stack.
    void clearChildren()
    {
        QList<TextStructNode *> pending;
        pending.swap(children);
        while (!pending.isEmpty()) {
            TextStructNode *node = pending.last();
            if (node->children.isEmpty()) {
                pending.removeLast();
                delete node;
            } else {
                pending.append(node->children);
                node->children.clear();
            }
        }
    }

    QList<TextStructNode *> children;
    TextStructNode *parent = nullptr;
    int startPosition = 0;
    int endPosition = 0;
    int startBlock = 0;
    int endBlock = 0;
    int level = 0;
    int type = 0;
    QString name;
};
