#pragma once

#include <editor/textstructnode.h>

#include <QObject>
#include <QStringList>

#include <vector>

class WidgetTextEdit;

// The outline of the document shown in one editor: a tree of the environments and a tree of the
// sections, rebuilt from the structure records that the highlighter leaves in every block.
class TextStruct : public QObject
{
    Q_OBJECT
public:
    explicit TextStruct(WidgetTextEdit *widgetTextEdit);
    ~TextStruct() override;

    QStringList sectionList(const QString &indent) const;
    QString currentSection() const;
    std::vector<const TextStructNode *> environmentPath() const;
    std::vector<const TextStructNode *> environmentPath(int position) const;
    QString currentEnvironment() const;
    int sectionBlockNumber(const QString &title) const;

    const TextStructNode &environmentRoot() const { return _environmentRoot; }
    const TextStructNode &sectionRoot() const { return _sectionRoot; }

public slots:
    void reload();
    void clear();

private:
    int cursorPosition() const;

    WidgetTextEdit *_widgetTextEdit;
    TextStructNode _environmentRoot;
    TextStructNode _sectionRoot;
};
