<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>Builder</name>
    <message>
        <source>Canceled</source>
        <translation>Canceled</translation>
    </message>
    <message>
        <source>Erreur</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>La compilation n&apos;a pas pu démarrer.</source>
        <translation>The compilation could not start.</translation>
    </message>
</context>
<context>
    <name>CompletionEngine</name>
    <message>
        <source>In &lt;strong&gt;math&lt;/strong&gt; environment</source>
        <translation>In &lt;strong&gt;math&lt;/strong&gt; environment</translation>
    </message>
</context>
<context>
    <name>DialogAbout</name>
    <message>
        <source>A propos de Vellumora</source>
        <translation>About Vellumora</translation>
    </message>
</context>
<context>
    <name>DialogAddLatexCommand</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Commande prédéfinies :</source>
        <translation>Predefined commands:</translation>
    </message>
    <message>
        <source>Nom :</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Commande :</source>
        <translation>Command:</translation>
    </message>
    <message>
        <source>Personalisé</source>
        <translation>Custom</translation>
    </message>
</context>
<context>
    <name>DialogConfig</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Général</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Editeur</source>
        <translation>Editor</translation>
    </message>
    <message>
        <source>Raccourcis clavier</source>
        <translation>Keyboard shortcuts</translation>
    </message>
    <message>
        <source>Compilation</source>
        <translation>Compilation</translation>
    </message>
    <message>
        <source>Complétion</source>
        <translation>Completion</translation>
    </message>
    <message>
        <source>Svn</source>
        <translation>Svn</translation>
    </message>
    <message>
        <source>Langage</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Dictionnaire par défaut</source>
        <translation>Default dictionary</translation>
    </message>
    <message>
        <source>Ouvrir la dernière session au démarrage</source>
        <translation>Open the last session at start-up</translation>
    </message>
    <message>
        <source>Temps entre deux sauvegardes automatiques (sec)</source>
        <translation>Time between two autosaves (sec)</translation>
    </message>
    <message>
        <source>Taille du texte</source>
        <translation>Text size</translation>
    </message>
    <message>
        <source>Thème</source>
        <translation>Theme</translation>
    </message>
    <message>
        <source>Police de caractère</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Remplacer la police du thème</source>
        <translation>Replace the theme&apos;s font</translation>
    </message>
    <message>
        <source>Indentation avec des espaces</source>
        <translation>Indent with spaces</translation>
    </message>
    <message>
        <source>Lageur d&apos;une tabulation</source>
        <translation>Tab width</translation>
    </message>
    <message>
        <source>$ automatique</source>
        <translation>Automatic $</translation>
    </message>
    <message>
        <source>Retour à la ligne automatique</source>
        <translation>Automatic line wrap</translation>
    </message>
    <message>
        <source>Marquer les modifications de texte</source>
        <translation>Mark text changes</translation>
    </message>
    <message>
        <source>Chemin vers les executables latex</source>
        <translation>Path to the LaTeX executables</translation>
    </message>
    <message>
        <source>Parcourir</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>Cacher les fichiers de compilation</source>
        <translation>Hide the compilation files</translation>
    </message>
    <message>
        <source>BibTex</source>
        <translation>BibTeX</translation>
    </message>
    <message>
        <source>bibtex %1</source>
        <translation>bibtex %1</translation>
    </message>
    <message>
        <source>Commande Latex par défaut</source>
        <translation>Default LaTeX command</translation>
    </message>
    <message>
        <source> + </source>
        <translation> + </translation>
    </message>
    <message>
        <source> - </source>
        <translation> - </translation>
    </message>
    <message>
        <source>Folder containing custom completion files:</source>
        <translation>Folder containing custom completion files:</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Activer les fonctionnalités Svn</source>
        <translation>Enable the Svn features</translation>
    </message>
    <message>
        <source>Chemin vers l&apos;executable Svn</source>
        <translation>Path to the Svn executable</translation>
    </message>
    <message>
        <source>Valider</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Commande</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>Raccourci</source>
        <translation>Shortcut</translation>
    </message>
    <message>
        <source>Executables Latex</source>
        <translation>LaTeX executables</translation>
    </message>
    <message>
        <source>Executables Svn</source>
        <translation>Svn executables</translation>
    </message>
    <message>
        <source>Compilation par défault</source>
        <translation>Default compilation</translation>
    </message>
</context>
<context>
    <name>DialogDownloadUpdate</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Vellumora</source>
        <translation>Vellumora</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>La mise à jour s&apos;effectuera au prochain démarrage.</source>
        <translation>The update will be installed at the next start.</translation>
    </message>
</context>
<context>
    <name>DialogKeySequence</name>
    <message>
        <source>Shortcut</source>
        <translation>Shortcut</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
</context>
<context>
    <name>DialogMacros</name>
    <message>
        <source>Dialog</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>Description :</source>
        <translation>Description:</translation>
    </message>
    <message>
        <source>Nouveau dossier</source>
        <translation>New folder</translation>
    </message>
    <message>
        <source>Nouvelle macro</source>
        <translation>New macro</translation>
    </message>
    <message>
        <source>Raccourci :</source>
        <translation>Keys:</translation>
    </message>
    <message>
        <source>Mot sur la gauche :</source>
        <translation>Word on the left:</translation>
    </message>
    <message>
        <source>Verrouillé</source>
        <translation>Locked</translation>
    </message>
    <message>
        <source>Supprimer la macro</source>
        <translation>Delete macro</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Document</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>Structure</source>
        <translation>Structure</translation>
    </message>
    <message>
        <source>Mathematics</source>
        <translation>Mathematics</translation>
    </message>
    <message>
        <source>List</source>
        <translation>List</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>Table</translation>
    </message>
    <message>
        <source>Figure</source>
        <translation>Figure</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Description:</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Delete folder</source>
        <translation>Delete folder</translation>
    </message>
    <message>
        <source>Delete macro</source>
        <translation>Delete macro</translation>
    </message>
    <message>
        <source>Wrong name.</source>
        <translation>Wrong name.</translation>
    </message>
    <message>
        <source>Macro name cannot contains the following characters : &quot;*:&lt;&gt;?\/|</source>
        <translation>Macro name cannot contains the following characters : &quot;*:&lt;&gt;?\/|</translation>
    </message>
    <message>
        <source>Cannot delete folders.</source>
        <translation>Cannot delete folders.</translation>
    </message>
    <message>
        <source>You cannot delete folder %1, because it contains macros.</source>
        <translation>You cannot delete folder %1, because it contains macros.</translation>
    </message>
    <message>
        <source>Delete?</source>
        <translation>Delete?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete %1.</source>
        <translation>Are you sure you want to delete %1.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>DialogSendFeedback</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Email (facultatif):</source>
        <translation>Email (optional):</translation>
    </message>
    <message>
        <source>Message:</source>
        <translation>Message:</translation>
    </message>
    <message>
        <source>redirection refusée vers %1</source>
        <translation>redirection to %1 refused</translation>
    </message>
    <message>
        <source>plus de %1 redirections</source>
        <translation>more than %1 redirections</translation>
    </message>
    <message>
        <source>Merci</source>
        <translation>Thank you</translation>
    </message>
    <message>
        <source>Merci pour votre message.</source>
        <translation>Thank you for your message.</translation>
    </message>
    <message>
        <source>Erreur</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Erreur: </source>
        <translation>Error: </translation>
    </message>
</context>
<context>
    <name>DialogTexDownloadAssistant</name>
    <message>
        <source>Assistant de Téléchargement LaTeX</source>
        <translation>LaTeX Download Assistant</translation>
    </message>
    <message>
        <source>Il semblerait que vous que LaTeX ne soit pas installé sur votre ordinateur.</source>
        <translation>It seems that LaTeX is not installed on your computer.</translation>
    </message>
    <message>
        <source>Effectivement, mais je l&apos;installerais plus tard</source>
        <translation>Indeed, but I will install it later</translation>
    </message>
    <message>
        <source>Il est bien installé, je vais indiquer le dossier dans les options</source>
        <translation>It is installed, I will set its folder in the options</translation>
    </message>
    <message>
        <source>Télécharger Latex et l&apos;installer sur mon ordinateur</source>
        <translation>Download LaTeX and install it on my computer</translation>
    </message>
    <message>
        <source>Redémarrer Vellumora</source>
        <translation>Restart Vellumora</translation>
    </message>
    <message>
        <source>Téléchargement de %1</source>
        <translation>Downloading %1</translation>
    </message>
</context>
<context>
    <name>File</name>
    <message>
        <source>auto savefile exists</source>
        <translation>auto savefile exists</translation>
    </message>
    <message>
        <source>An autosave file of %1 exists (maybe caused by a wrong shutdown of %2). Do you want to load the autosave?</source>
        <translation>An autosave file of %1 exists (maybe caused by a wrong shutdown of %2). Do you want to load the autosave?</translation>
    </message>
    <message>
        <source>Load the autosave</source>
        <translation>Load the autosave</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignore</translation>
    </message>
    <message>
        <source>Le fichier %1 ne peut pas être lu : %2</source>
        <translation>The file %1 cannot be read: %2</translation>
    </message>
    <message>
        <source>Le document n&apos;a pas de nom de fichier.</source>
        <translation>The document has no file name.</translation>
    </message>
    <message>
        <source>Certains caractères du texte ne peuvent pas être écrits avec l&apos;encodage %1 ; enregistrez le document en UTF-8 pour les garder.</source>
        <translation>Some characters of the text cannot be written with the encoding %1; save the document as UTF-8 to keep them.</translation>
    </message>
    <message>
        <source>Le fichier %1 ne peut pas être écrit : %2</source>
        <translation>The file %1 cannot be written: %2</translation>
    </message>
</context>
<context>
    <name>FileManager</name>
    <message>
        <source>Un fichier à été modifié.</source>
        <translation>A file has been modified.</translation>
    </message>
    <message>
        <source>Charger à nouveau</source>
        <translation>Reload</translation>
    </message>
    <message>
        <source>Ignorer</source>
        <translation>Ignore</translation>
    </message>
    <message>
        <source>Le fichier %1 à été modifié en dehors de %2. Voulez-vous le charger à nouveau ?</source>
        <translation>The file %1 has been modified outside %2. Do you want to reload it?</translation>
    </message>
    <message>
        <source>Erreur</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>MacroEngine</name>
    <message>
        <source>Ouvrir l&apos;éditeur de macros</source>
        <translation>Open macros editor</translation>
    </message>
    <message>
        <source>empty</source>
        <translation>empty</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Attention</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Le compilateur %1 n&apos;est pas définie, veuillez le créer dans les options.</source>
        <translation>The compiler %1 is not defined, please create it in the options.</translation>
    </message>
    <message>
        <source>Vellumora</source>
        <translation>Vellumora</translation>
    </message>
    <message>
        <source>Fichier</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Ouvrir Récent</source>
        <translation>Open recent</translation>
    </message>
    <message>
        <source>Réouvrir avec l&apos;encodage</source>
        <translation>Reopen with encoding</translation>
    </message>
    <message>
        <source>Enregistrer avec l&apos;encodage</source>
        <translation>Save with encoding</translation>
    </message>
    <message>
        <source>Directives Tex</source>
        <translation>TeX directives</translation>
    </message>
    <message>
        <source>Edition</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Compiler</source>
        <translation>Compile</translation>
    </message>
    <message>
        <source>Autre compilation</source>
        <translation>Other compilation</translation>
    </message>
    <message>
        <source>View</source>
        <translation>View</translation>
    </message>
    <message>
        <source>Thème</source>
        <translation>Theme</translation>
    </message>
    <message>
        <source>Pdf</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>Aide</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Ouvrir</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Enregistrer Sous</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>Ctrl+Shift+S</source>
        <translation>Ctrl+Shift+S</translation>
    </message>
    <message>
        <source>Enregistrer</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>defaultCommandLatex</source>
        <translation>defaultCommandLatex</translation>
    </message>
    <message>
        <source>Ctrl+B</source>
        <translation>Ctrl+B</translation>
    </message>
    <message>
        <source>Préférences</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>Ctrl+P</source>
        <translation>Ctrl+P</translation>
    </message>
    <message>
        <source>Afficher automatiquement le pdf</source>
        <translation>Show the PDF automatically</translation>
    </message>
    <message>
        <source>Nouveau</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>Quitter</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Refaire</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Couper</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>Copier</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Coller</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>Rechercher / Remplacer</source>
        <translation>Find / Replace</translation>
    </message>
    <message>
        <source>Ctrl+F</source>
        <translation>Ctrl+F</translation>
    </message>
    <message>
        <source>Voir le pdf</source>
        <translation>View the PDF</translation>
    </message>
    <message>
        <source>Ctrl+D</source>
        <translation>Ctrl+D</translation>
    </message>
    <message>
        <source>Ouvrir le dossier thème</source>
        <translation>Open the theme folder</translation>
    </message>
    <message>
        <source>Ctrl+T</source>
        <translation>Ctrl+T</translation>
    </message>
    <message>
        <source>Supprimer l&apos;historique</source>
        <translation>Clear the history</translation>
    </message>
    <message>
        <source>Bibtex</source>
        <translation>BibTeX</translation>
    </message>
    <message>
        <source>Ctrl+Shift+B</source>
        <translation>Ctrl+Shift+B</translation>
    </message>
    <message>
        <source>A propos de Vellumora</source>
        <translation>About Vellumora</translation>
    </message>
    <message>
        <source>Synchroniser le pdf</source>
        <translation>Synchronize the PDF</translation>
    </message>
    <message>
        <source>test</source>
        <translation>test</translation>
    </message>
    <message>
        <source>Ouvrir les derniers documents</source>
        <translation>Open the last documents</translation>
    </message>
    <message>
        <source>Ctrl+Shift+O</source>
        <translation>Ctrl+Shift+O</translation>
    </message>
    <message>
        <source>Nettoyer</source>
        <translation>Clean</translation>
    </message>
    <message>
        <source>Afficheur pdf séparé</source>
        <translation>Separate PDF viewer</translation>
    </message>
    <message>
        <source>Split the editor</source>
        <translation>Split the editor</translation>
    </message>
    <message>
        <source>Open Pdf</source>
        <translation>Open Pdf</translation>
    </message>
    <message>
        <source>UTF-8</source>
        <translation>UTF-8</translation>
    </message>
    <message>
        <source>ISO 8859-1</source>
        <translation>ISO 8859-1</translation>
    </message>
    <message>
        <source>Autre</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>Tex directives</source>
        <translation>Tex directives</translation>
    </message>
    <message>
        <source>Compilateur</source>
        <translation>Compiler</translation>
    </message>
    <message>
        <source>Encodage</source>
        <translation>Encoding</translation>
    </message>
    <message>
        <source>Langage</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Fichier Racine</source>
        <translation>Root file</translation>
    </message>
    <message>
        <source>Envoyer votre avis</source>
        <translation>Send feedback</translation>
    </message>
    <message>
        <source>Commenter</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>Ctrl+(</source>
        <translation>Ctrl+(</translation>
    </message>
    <message>
        <source>Décommenter</source>
        <translation>Uncomment</translation>
    </message>
    <message>
        <source>Ctrl+)</source>
        <translation>Ctrl+)</translation>
    </message>
    <message>
        <source>Basculler Commentaire</source>
        <translation>Toggle comment</translation>
    </message>
    <message>
        <source>Ctrl+:</source>
        <translation>Ctrl+:</translation>
    </message>
    <message>
        <source>Vérifier la grammaire</source>
        <translation>Check grammar</translation>
    </message>
    <message>
        <source>&amp;Macros</source>
        <translation>&amp;Macros</translation>
    </message>
    <message>
        <source>Mettre à jour Vellumora</source>
        <translation>Update Vellumora</translation>
    </message>
    <message>
        <source>Compilateur pour ce fichier</source>
        <translation>Compiler for this file</translation>
    </message>
    <message>
        <source>Compilateur:</source>
        <translation>Compiler:</translation>
    </message>
    <message>
        <source>Nom de l&apos;encodage</source>
        <translation>Encoding name</translation>
    </message>
    <message>
        <source>Nom de l&apos;encodage: </source>
        <translation>Encoding name: </translation>
    </message>
    <message>
        <source>Ouvrir un fichier</source>
        <translation>Open a file</translation>
    </message>
    <message>
        <source>Continuer?</source>
        <translation>Continue?</translation>
    </message>
    <message>
        <source>Le fichier%1 a été modifié.</source>
        <translation>The file%1 has been modified.</translation>
    </message>
    <message>
        <source>Voullez-vous sauvegarder les changements?</source>
        <translation>Do you want to save the changes?</translation>
    </message>
    <message>
        <source>Sauvegarder</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Ne pas sauvegarder</source>
        <translation>Don&apos;t save</translation>
    </message>
    <message>
        <source>Annuler</source>
        <comment>cancel the close</comment>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>No Dictionnary</source>
        <translation>No Dictionnary</translation>
    </message>
    <message>
        <source>Latex (*.tex *.latex);;BibTex(*.bib)</source>
        <translation>Latex (*.tex *.latex);;BibTex(*.bib)</translation>
    </message>
</context>
<context>
    <name>UpdateChecker</name>
    <message>
        <source>Nouvelle version</source>
        <translation>New version</translation>
    </message>
    <message>
        <source>Erreur pendant la mise à jour?</source>
        <translation>Error during the update?</translation>
    </message>
    <message>
        <source>Si une mise à jour ne s&apos;est pas correctement déroulée, il est conseillé de telecharger la dernière version de Vellumora directement sur le &lt;a href=&quot;%1&quot;&gt;site officiel&lt;/a&gt;.</source>
        <translation>If an update did not go well, you are advised to download the latest version of Vellumora directly from the &lt;a href=&quot;%1&quot;&gt;official website&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Un nouvelle version est disponnible.</source>
        <translation>A new version is available.</translation>
    </message>
    <message>
        <source>Votre version: </source>
        <translation>Your version: </translation>
    </message>
    <message>
        <source>Nouvelle version:</source>
        <translation>New version:</translation>
    </message>
    <message>
        <source>La prochaine fois</source>
        <translation>Next time</translation>
    </message>
    <message>
        <source>Ne plus me prevenir de cette mise à jour</source>
        <translation>Don&apos;t remind me of this update again</translation>
    </message>
    <message>
        <source>Mettre à jour</source>
        <translation>Update</translation>
    </message>
</context>
<context>
    <name>WidgetFile</name>
    <message>
        <source>Erreurs</source>
        <translation>Errors</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Ouvrir </source>
        <translation>Open </translation>
    </message>
    <message>
        <source>Enregistrer un fichier</source>
        <translation>Save a file</translation>
    </message>
    <message>
        <source>Erreur</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Le fichier n&apos;a pas été sauvegardé.</source>
        <translation>The file has not been saved.</translation>
    </message>
    <message>
        <source>%1 est déjà ouvert.</source>
        <translation>%1 is already open.</translation>
    </message>
</context>
<context>
    <name>WidgetFindReplace</name>
    <message>
        <source>&lt;</source>
        <translation>&lt;</translation>
    </message>
    <message>
        <source>&gt;</source>
        <translation>&gt;</translation>
    </message>
    <message>
        <source>Sensible à la casse</source>
        <translation>Case sensitive</translation>
    </message>
    <message>
        <source>Utiliser les expressions régulières</source>
        <translation>Use regular expressions</translation>
    </message>
    <message>
        <source>x</source>
        <translation>x</translation>
    </message>
    <message>
        <source>Remplacer</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>Remplacer &amp;&amp; Rechercher</source>
        <translation>Replace &amp;&amp; Find</translation>
    </message>
    <message>
        <source>Remplacer Tout</source>
        <translation>Replace all</translation>
    </message>
</context>
<context>
    <name>WidgetInsertCommand</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Symboles</source>
        <translation>Symbols</translation>
    </message>
    <message>
        <source>Nouvelle ligne</source>
        <translation>New row</translation>
    </message>
    <message>
        <source>Nouvelle colonne</source>
        <translation>New column</translation>
    </message>
    <message>
        <source>Tab 2</source>
        <translation>Tab 2</translation>
    </message>
</context>
<context>
    <name>WidgetStatusBar</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Ligne %1, Colonne %2</source>
        <translation>Line %1, Column %2</translation>
    </message>
</context>
<context>
    <name>WidgetTextEdit</name>
    <message>
        <source>Ajouter au dictionnaire</source>
        <translation>Add to dictionary</translation>
    </message>
    <message>
        <source>Dictionnaire</source>
        <translation>Dictionary</translation>
    </message>
    <message>
        <source>Le mot &quot;%1&quot; n&apos;a pas pu être enregistré dans le dictionnaire personnel.</source>
        <translation>The word &quot;%1&quot; could not be saved in the personal dictionary.</translation>
    </message>
</context>
</TS>
