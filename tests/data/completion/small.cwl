# a comment line
\sectionmark{@text}
\section*{@title}
\section{@title}

\Section
\sec#*
\item
\end{}
\end{itemize}
\begin{itemize}
\begin{tabular}{@cols}{\n}@rows{\n}
\mathbb{@text}#m
\newline#*
\textbf{@text}?Bold <b>text</b>
\textbf{@text}?Bold <b>text</b>
\text\#{x}#\math
