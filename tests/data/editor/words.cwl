\section{@title}
\sectionmark
\subsection{@title}
