<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="fr">
<context>
    <name>Builder</name>
    <message>
        <source>Canceled</source>
        <translation>Canceled</translation>
    </message>
    <message>
        <source>Erreur</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>La compilation n&apos;a pas pu démarrer.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CompletionEngine</name>
    <message>
        <source>In &lt;strong&gt;math&lt;/strong&gt; environment</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogAbout</name>
    <message>
        <source>A propos de Vellumora</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogAddLatexCommand</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Commande prédéfinies :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nom :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Commande :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Personalisé</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogConfig</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Général</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Editeur</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Raccourcis clavier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compilation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Complétion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Svn</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Langage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dictionnaire par défaut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ouvrir la dernière session au démarrage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temps entre deux sauvegardes automatiques (sec)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Taille du texte</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thème</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Police de caractère</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remplacer la police du thème</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Indentation avec des espaces</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lageur d&apos;une tabulation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>$ automatique</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retour à la ligne automatique</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Marquer les modifications de texte</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chemin vers les executables latex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parcourir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cacher les fichiers de compilation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BibTex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bibtex %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Commande Latex par défaut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> + </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> - </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder containing custom completion files:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Activer les fonctionnalités Svn</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chemin vers l&apos;executable Svn</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Valider</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Commande</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Action</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Raccourci</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Executables Latex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Executables Svn</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compilation par défault</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogDownloadUpdate</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vellumora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>La mise à jour s&apos;effectuera au prochain démarrage.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogKeySequence</name>
    <message>
        <source>Shortcut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogMacros</name>
    <message>
        <source>Dialog</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Description :</source>
        <translation>Description :</translation>
    </message>
    <message>
        <source>Nouveau dossier</source>
        <translation>Nouveau dossier</translation>
    </message>
    <message>
        <source>Nouvelle macro</source>
        <translation>Nouvelle macro</translation>
    </message>
    <message>
        <source>Raccourci :</source>
        <translation>Raccourci :</translation>
    </message>
    <message>
        <source>Mot sur la gauche :</source>
        <translation>Mot sur la gauche :</translation>
    </message>
    <message>
        <source>Verrouillé</source>
        <translation>Verrouillé</translation>
    </message>
    <message>
        <source>Supprimer la macro</source>
        <translation>Supprimer la macro</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Fermer</translation>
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
        <translation>Mathématiques</translation>
    </message>
    <message>
        <source>List</source>
        <translation>Liste</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>Tableau</translation>
    </message>
    <message>
        <source>Figure</source>
        <translation>Figure</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Description :</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nom :</translation>
    </message>
    <message>
        <source>Delete folder</source>
        <translation>Supprimer le dossier</translation>
    </message>
    <message>
        <source>Delete macro</source>
        <translation>Supprimer la macro</translation>
    </message>
    <message>
        <source>Wrong name.</source>
        <translation>Mauvais nom.</translation>
    </message>
    <message>
        <source>Macro name cannot contains the following characters : &quot;*:&lt;&gt;?\/|</source>
        <translation>Le nom d&apos;une macro ne peut pas contenir les charactères suivants : &quot;*:&lt;&gt;?\/|</translation>
    </message>
    <message>
        <source>Cannot delete folders.</source>
        <translation>Impossible de supprimer les dossiers.</translation>
    </message>
    <message>
        <source>You cannot delete folder %1, because it contains macros.</source>
        <translation>Vous ne pouvez pas supprimer le dossier %1, car il contient des macros.</translation>
    </message>
    <message>
        <source>Delete?</source>
        <translation>Supprimer?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete %1.</source>
        <translation>Êtes-vous sûr de vouloir supprimer %1.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
</context>
<context>
    <name>DialogSendFeedback</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email (facultatif):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>redirection refusée vers %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>plus de %1 redirections</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Merci</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Merci pour votre message.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erreur</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erreur: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogTexDownloadAssistant</name>
    <message>
        <source>Assistant de Téléchargement LaTeX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Il semblerait que vous que LaTeX ne soit pas installé sur votre ordinateur.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Effectivement, mais je l&apos;installerais plus tard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Il est bien installé, je vais indiquer le dossier dans les options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Télécharger Latex et l&apos;installer sur mon ordinateur</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redémarrer Vellumora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Téléchargement de %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>File</name>
    <message>
        <source>auto savefile exists</source>
        <translation>Une sauvegarde automatique existe</translation>
    </message>
    <message>
        <source>An autosave file of %1 exists (maybe caused by a wrong shutdown of %2). Do you want to load the autosave?</source>
        <translation>Une sauvegarde automatique de %1 existe (peut-être à cause d&apos;un arrêt brutal de %2). Voulez-vous la charger ?</translation>
    </message>
    <message>
        <source>Load the autosave</source>
        <translation>Charger la sauvegarde automatique</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorer</translation>
    </message>
    <message>
        <source>Le fichier %1 ne peut pas être lu : %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Le document n&apos;a pas de nom de fichier.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Certains caractères du texte ne peuvent pas être écrits avec l&apos;encodage %1 ; enregistrez le document en UTF-8 pour les garder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Le fichier %1 ne peut pas être écrit : %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileManager</name>
    <message>
        <source>Un fichier à été modifié.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Charger à nouveau</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ignorer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Le fichier %1 à été modifié en dehors de %2. Voulez-vous le charger à nouveau ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erreur</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MacroEngine</name>
    <message>
        <source>Ouvrir l&apos;éditeur de macros</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>empty</source>
        <translation>vide</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Attention</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Le compilateur %1 n&apos;est pas définie, veuillez le créer dans les options.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vellumora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fichier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ouvrir Récent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Réouvrir avec l&apos;encodage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enregistrer avec l&apos;encodage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Directives Tex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compiler</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Autre compilation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thème</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pdf</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ouvrir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enregistrer Sous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+Shift+S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enregistrer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>defaultCommandLatex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Préférences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+P</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Afficher automatiquement le pdf</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nouveau</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quitter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refaire</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couper</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Coller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rechercher / Remplacer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+F</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Voir le pdf</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+D</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ouvrir le dossier thème</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+T</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Supprimer l&apos;historique</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bibtex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+Shift+B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A propos de Vellumora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Synchroniser le pdf</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ouvrir les derniers documents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+Shift+O</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nettoyer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Afficheur pdf séparé</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Split the editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Pdf</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UTF-8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ISO 8859-1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Autre</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tex directives</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compilateur</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encodage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Langage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fichier Racine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Envoyer votre avis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Commenter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+(</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Décommenter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Basculler Commentaire</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vérifier la grammaire</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Macros</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mettre à jour Vellumora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compilateur pour ce fichier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compilateur:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nom de l&apos;encodage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nom de l&apos;encodage: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ouvrir un fichier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continuer?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Le fichier%1 a été modifié.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Voullez-vous sauvegarder les changements?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sauvegarder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ne pas sauvegarder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Annuler</source>
        <comment>cancel the close</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>No Dictionnary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Latex (*.tex *.latex);;BibTex(*.bib)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpdateChecker</name>
    <message>
        <source>Nouvelle version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erreur pendant la mise à jour?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Si une mise à jour ne s&apos;est pas correctement déroulée, il est conseillé de telecharger la dernière version de Vellumora directement sur le &lt;a href=&quot;%1&quot;&gt;site officiel&lt;/a&gt;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Un nouvelle version est disponnible.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Votre version: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nouvelle version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>La prochaine fois</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ne plus me prevenir de cette mise à jour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mettre à jour</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WidgetFile</name>
    <message>
        <source>Erreurs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissements</translation>
    </message>
    <message>
        <source>Ouvrir </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enregistrer un fichier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erreur</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Le fichier n&apos;a pas été sauvegardé.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 est déjà ouvert.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WidgetFindReplace</name>
    <message>
        <source>&lt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sensible à la casse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Utiliser les expressions régulières</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>x</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remplacer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remplacer &amp;&amp; Rechercher</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remplacer Tout</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WidgetInsertCommand</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Symboles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nouvelle ligne</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nouvelle colonne</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tab 2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WidgetStatusBar</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ligne %1, Colonne %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WidgetTextEdit</name>
    <message>
        <source>Ajouter au dictionnaire</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dictionnaire</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Le mot &quot;%1&quot; n&apos;a pas pu être enregistré dans le dictionnaire personnel.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
