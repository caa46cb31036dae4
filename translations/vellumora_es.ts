<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="fr">
<context>
    <name>Builder</name>
    <message>
        <source>Canceled</source>
        <translation>Cancelado</translation>
    </message>
    <message>
        <source>Erreur</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>La compilation n&apos;a pas pu démarrer.</source>
        <translation>No se pudo iniciar la compilación.</translation>
    </message>
</context>
<context>
    <name>CompletionEngine</name>
    <message>
        <source>In &lt;strong&gt;math&lt;/strong&gt; environment</source>
        <translation>En entorno &lt;strong&gt;matemático&lt;/strong&gt;</translation>
    </message>
</context>
<context>
    <name>DialogAbout</name>
    <message>
        <source>A propos de Vellumora</source>
        <translation>Acerca de Vellumora</translation>
    </message>
</context>
<context>
    <name>DialogAddLatexCommand</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Commande prédéfinies :</source>
        <translation>Comandos predefinidos:</translation>
    </message>
    <message>
        <source>Nom :</source>
        <translation>Nombre:</translation>
    </message>
    <message>
        <source>Commande :</source>
        <translation>Comando:</translation>
    </message>
    <message>
        <source>Personalisé</source>
        <translation>Personalizado</translation>
    </message>
</context>
<context>
    <name>DialogConfig</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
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
        <translation>Atajos de teclado</translation>
    </message>
    <message>
        <source>Compilation</source>
        <translation>Compilación</translation>
    </message>
    <message>
        <source>Complétion</source>
        <translation>Autocompletado</translation>
    </message>
    <message>
        <source>Svn</source>
        <translation>Svn</translation>
    </message>
    <message>
        <source>Langage</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Dictionnaire par défaut</source>
        <translation>Diccionario predeterminado</translation>
    </message>
    <message>
        <source>Ouvrir la dernière session au démarrage</source>
        <translation>Abrir la última sesión al iniciar</translation>
    </message>
    <message>
        <source>Temps entre deux sauvegardes automatiques (sec)</source>
        <translation>Tiempo entre dos guardados automáticos (seg)</translation>
    </message>
    <message>
        <source>Taille du texte</source>
        <translation>Tamaño del texto</translation>
    </message>
    <message>
        <source>Thème</source>
        <translation>Tema</translation>
    </message>
    <message>
        <source>Police de caractère</source>
        <translation>Tipo de letra</translation>
    </message>
    <message>
        <source>Remplacer la police du thème</source>
        <translation>Reemplazar el tipo de letra del tema</translation>
    </message>
    <message>
        <source>Indentation avec des espaces</source>
        <translation>Sangría con espacios</translation>
    </message>
    <message>
        <source>Lageur d&apos;une tabulation</source>
        <translation>Ancho de una tabulación</translation>
    </message>
    <message>
        <source>$ automatique</source>
        <translation>$ automático</translation>
    </message>
    <message>
        <source>Retour à la ligne automatique</source>
        <translation>Ajuste de línea automático</translation>
    </message>
    <message>
        <source>Marquer les modifications de texte</source>
        <translation>Marcar los cambios del texto</translation>
    </message>
    <message>
        <source>Chemin vers les executables latex</source>
        <translation>Ruta de los ejecutables de LaTeX</translation>
    </message>
    <message>
        <source>Parcourir</source>
        <translation>Examinar</translation>
    </message>
    <message>
        <source>Cacher les fichiers de compilation</source>
        <translation>Ocultar los archivos de compilación</translation>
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
        <translation>Comando LaTeX predeterminado</translation>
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
        <translation>Carpeta con los archivos de autocompletado personalizados:</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Activer les fonctionnalités Svn</source>
        <translation>Activar las funciones de Svn</translation>
    </message>
    <message>
        <source>Chemin vers l&apos;executable Svn</source>
        <translation>Ruta del ejecutable de Svn</translation>
    </message>
    <message>
        <source>Valider</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Commande</source>
        <translation>Comando</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Acción</translation>
    </message>
    <message>
        <source>Raccourci</source>
        <translation>Atajo</translation>
    </message>
    <message>
        <source>Executables Latex</source>
        <translation>Ejecutables de LaTeX</translation>
    </message>
    <message>
        <source>Executables Svn</source>
        <translation>Ejecutables de Svn</translation>
    </message>
    <message>
        <source>Compilation par défault</source>
        <translation>Compilación predeterminada</translation>
    </message>
</context>
<context>
    <name>DialogDownloadUpdate</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Vellumora</source>
        <translation>Vellumora</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>La mise à jour s&apos;effectuera au prochain démarrage.</source>
        <translation>La actualización se instalará en el próximo inicio.</translation>
    </message>
</context>
<context>
    <name>DialogKeySequence</name>
    <message>
        <source>Shortcut</source>
        <translation>Atajo</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Borrar</translation>
    </message>
</context>
<context>
    <name>DialogMacros</name>
    <message>
        <source>Dialog</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>Description :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nouveau dossier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nouvelle macro</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Raccourci :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mot sur la gauche :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Verrouillé</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Supprimer la macro</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Document</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Structure</source>
        <translation>Estructura</translation>
    </message>
    <message>
        <source>Mathematics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Figure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete macro</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Macro name cannot contains the following characters : &quot;*:&lt;&gt;?\/|</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot delete folders.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You cannot delete folder %1, because it contains macros.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to delete %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogSendFeedback</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Email (facultatif):</source>
        <translation>Correo electrónico (opcional):</translation>
    </message>
    <message>
        <source>Message:</source>
        <translation>Mensaje:</translation>
    </message>
    <message>
        <source>redirection refusée vers %1</source>
        <translation>redirección rechazada hacia %1</translation>
    </message>
    <message>
        <source>plus de %1 redirections</source>
        <translation>más de %1 redirecciones</translation>
    </message>
    <message>
        <source>Merci</source>
        <translation>Gracias</translation>
    </message>
    <message>
        <source>Merci pour votre message.</source>
        <translation>Gracias por su mensaje.</translation>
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
        <translation>Asistente de descarga de LaTeX</translation>
    </message>
    <message>
        <source>Il semblerait que vous que LaTeX ne soit pas installé sur votre ordinateur.</source>
        <translation>Parece que LaTeX no está instalado en su ordenador.</translation>
    </message>
    <message>
        <source>Effectivement, mais je l&apos;installerais plus tard</source>
        <translation>Así es, pero lo instalaré más tarde</translation>
    </message>
    <message>
        <source>Il est bien installé, je vais indiquer le dossier dans les options</source>
        <translation>Está instalado, indicaré la carpeta en las opciones</translation>
    </message>
    <message>
        <source>Télécharger Latex et l&apos;installer sur mon ordinateur</source>
        <translation>Descargar LaTeX e instalarlo en mi ordenador</translation>
    </message>
    <message>
        <source>Redémarrer Vellumora</source>
        <translation>Reiniciar Vellumora</translation>
    </message>
    <message>
        <source>Téléchargement de %1</source>
        <translation>Descargando %1</translation>
    </message>
</context>
<context>
    <name>File</name>
    <message>
        <source>auto savefile exists</source>
        <translation>existe un archivo de guardado automático</translation>
    </message>
    <message>
        <source>An autosave file of %1 exists (maybe caused by a wrong shutdown of %2). Do you want to load the autosave?</source>
        <translation>Existe un archivo de guardado automático de %1 (quizá por un cierre incorrecto de %2). ¿Desea cargarlo?</translation>
    </message>
    <message>
        <source>Load the autosave</source>
        <translation>Cargar el guardado automático</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorar</translation>
    </message>
    <message>
        <source>Le fichier %1 ne peut pas être lu : %2</source>
        <translation>No se puede leer el archivo %1: %2</translation>
    </message>
    <message>
        <source>Le document n&apos;a pas de nom de fichier.</source>
        <translation>El documento no tiene nombre de archivo.</translation>
    </message>
    <message>
        <source>Certains caractères du texte ne peuvent pas être écrits avec l&apos;encodage %1 ; enregistrez le document en UTF-8 pour les garder.</source>
        <translation>Algunos caracteres del texto no se pueden escribir con la codificación %1; guarde el documento en UTF-8 para conservarlos.</translation>
    </message>
    <message>
        <source>Le fichier %1 ne peut pas être écrit : %2</source>
        <translation>No se puede escribir el archivo %1: %2</translation>
    </message>
</context>
<context>
    <name>FileManager</name>
    <message>
        <source>Un fichier à été modifié.</source>
        <translation>Se ha modificado un archivo.</translation>
    </message>
    <message>
        <source>Charger à nouveau</source>
        <translation>Volver a cargar</translation>
    </message>
    <message>
        <source>Ignorer</source>
        <translation>Ignorar</translation>
    </message>
    <message>
        <source>Le fichier %1 à été modifié en dehors de %2. Voulez-vous le charger à nouveau ?</source>
        <translation>El archivo %1 se ha modificado fuera de %2. ¿Desea volver a cargarlo?</translation>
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
        <translation>Abrir el editor de macros</translation>
    </message>
    <message>
        <source>empty</source>
        <translation>vacío</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Attention</source>
        <translation>Atención</translation>
    </message>
    <message>
        <source>Le compilateur %1 n&apos;est pas définie, veuillez le créer dans les options.</source>
        <translation>El compilador %1 no está definido, créelo en las opciones.</translation>
    </message>
    <message>
        <source>Vellumora</source>
        <translation>Vellumora</translation>
    </message>
    <message>
        <source>Fichier</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Ouvrir Récent</source>
        <translation>Abrir reciente</translation>
    </message>
    <message>
        <source>Réouvrir avec l&apos;encodage</source>
        <translation>Reabrir con la codificación</translation>
    </message>
    <message>
        <source>Enregistrer avec l&apos;encodage</source>
        <translation>Guardar con la codificación</translation>
    </message>
    <message>
        <source>Directives Tex</source>
        <translation>Directivas TeX</translation>
    </message>
    <message>
        <source>Edition</source>
        <translation>Edición</translation>
    </message>
    <message>
        <source>Compiler</source>
        <translation>Compilar</translation>
    </message>
    <message>
        <source>Autre compilation</source>
        <translation>Otra compilación</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ver</translation>
    </message>
    <message>
        <source>Thème</source>
        <translation>Tema</translation>
    </message>
    <message>
        <source>Pdf</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>Aide</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Ouvrir</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Enregistrer Sous</source>
        <translation>Guardar como</translation>
    </message>
    <message>
        <source>Ctrl+Shift+S</source>
        <translation>Ctrl+Shift+S</translation>
    </message>
    <message>
        <source>Enregistrer</source>
        <translation>Guardar</translation>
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
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>Ctrl+P</source>
        <translation>Ctrl+P</translation>
    </message>
    <message>
        <source>Afficher automatiquement le pdf</source>
        <translation>Mostrar el PDF automáticamente</translation>
    </message>
    <message>
        <source>Nouveau</source>
        <translation>Nuevo</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>Quitter</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>Refaire</source>
        <translation>Rehacer</translation>
    </message>
    <message>
        <source>Couper</source>
        <translation>Cortar</translation>
    </message>
    <message>
        <source>Copier</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Coller</source>
        <translation>Pegar</translation>
    </message>
    <message>
        <source>Rechercher / Remplacer</source>
        <translation>Buscar / Reemplazar</translation>
    </message>
    <message>
        <source>Ctrl+F</source>
        <translation>Ctrl+F</translation>
    </message>
    <message>
        <source>Voir le pdf</source>
        <translation>Ver el PDF</translation>
    </message>
    <message>
        <source>Ctrl+D</source>
        <translation>Ctrl+D</translation>
    </message>
    <message>
        <source>Ouvrir le dossier thème</source>
        <translation>Abrir la carpeta de temas</translation>
    </message>
    <message>
        <source>Ctrl+T</source>
        <translation>Ctrl+T</translation>
    </message>
    <message>
        <source>Supprimer l&apos;historique</source>
        <translation>Borrar el historial</translation>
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
        <translation>Acerca de Vellumora</translation>
    </message>
    <message>
        <source>Synchroniser le pdf</source>
        <translation>Sincronizar el PDF</translation>
    </message>
    <message>
        <source>test</source>
        <translation>prueba</translation>
    </message>
    <message>
        <source>Ouvrir les derniers documents</source>
        <translation>Abrir los últimos documentos</translation>
    </message>
    <message>
        <source>Ctrl+Shift+O</source>
        <translation>Ctrl+Shift+O</translation>
    </message>
    <message>
        <source>Nettoyer</source>
        <translation>Limpiar</translation>
    </message>
    <message>
        <source>Afficheur pdf séparé</source>
        <translation>Visor de PDF separado</translation>
    </message>
    <message>
        <source>Split the editor</source>
        <translation>Dividir el editor</translation>
    </message>
    <message>
        <source>Open Pdf</source>
        <translation>Abrir PDF</translation>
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
        <translation>Otra</translation>
    </message>
    <message>
        <source>Tex directives</source>
        <translation>Directivas TeX</translation>
    </message>
    <message>
        <source>Compilateur</source>
        <translation>Compilador</translation>
    </message>
    <message>
        <source>Encodage</source>
        <translation>Codificación</translation>
    </message>
    <message>
        <source>Langage</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Fichier Racine</source>
        <translation>Archivo raíz</translation>
    </message>
    <message>
        <source>Envoyer votre avis</source>
        <translation>Enviar su opinión</translation>
    </message>
    <message>
        <source>Commenter</source>
        <translation>Comentar</translation>
    </message>
    <message>
        <source>Ctrl+(</source>
        <translation>Ctrl+(</translation>
    </message>
    <message>
        <source>Décommenter</source>
        <translation>Descomentar</translation>
    </message>
    <message>
        <source>Ctrl+)</source>
        <translation>Ctrl+)</translation>
    </message>
    <message>
        <source>Basculler Commentaire</source>
        <translation>Alternar comentario</translation>
    </message>
    <message>
        <source>Ctrl+:</source>
        <translation>Ctrl+:</translation>
    </message>
    <message>
        <source>Vérifier la grammaire</source>
        <translation>Revisar la gramática</translation>
    </message>
    <message>
        <source>&amp;Macros</source>
        <translation>&amp;Macros</translation>
    </message>
    <message>
        <source>Mettre à jour Vellumora</source>
        <translation>Actualizar Vellumora</translation>
    </message>
    <message>
        <source>Compilateur pour ce fichier</source>
        <translation>Compilador para este archivo</translation>
    </message>
    <message>
        <source>Compilateur:</source>
        <translation>Compilador:</translation>
    </message>
    <message>
        <source>Nom de l&apos;encodage</source>
        <translation>Nombre de la codificación</translation>
    </message>
    <message>
        <source>Nom de l&apos;encodage: </source>
        <translation>Nombre de la codificación: </translation>
    </message>
    <message>
        <source>Ouvrir un fichier</source>
        <translation>Abrir un archivo</translation>
    </message>
    <message>
        <source>Continuer?</source>
        <translation>¿Continuar?</translation>
    </message>
    <message>
        <source>Le fichier%1 a été modifié.</source>
        <translation>El archivo%1 se ha modificado.</translation>
    </message>
    <message>
        <source>Voullez-vous sauvegarder les changements?</source>
        <translation>¿Desea guardar los cambios?</translation>
    </message>
    <message>
        <source>Sauvegarder</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Ne pas sauvegarder</source>
        <translation>No guardar</translation>
    </message>
    <message>
        <source>Annuler</source>
        <comment>cancel the close</comment>
        <translation>Cancelar</translation>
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
        <translation>Nueva versión</translation>
    </message>
    <message>
        <source>Erreur pendant la mise à jour?</source>
        <translation>¿Error durante la actualización?</translation>
    </message>
    <message>
        <source>Si une mise à jour ne s&apos;est pas correctement déroulée, il est conseillé de telecharger la dernière version de Vellumora directement sur le &lt;a href=&quot;%1&quot;&gt;site officiel&lt;/a&gt;.</source>
        <translation>Si una actualización no se ha realizado correctamente, se recomienda descargar la última versión de Vellumora directamente desde el &lt;a href=&quot;%1&quot;&gt;sitio oficial&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Un nouvelle version est disponnible.</source>
        <translation>Hay una nueva versión disponible.</translation>
    </message>
    <message>
        <source>Votre version: </source>
        <translation>Su versión: </translation>
    </message>
    <message>
        <source>Nouvelle version:</source>
        <translation>Nueva versión:</translation>
    </message>
    <message>
        <source>La prochaine fois</source>
        <translation>La próxima vez</translation>
    </message>
    <message>
        <source>Ne plus me prevenir de cette mise à jour</source>
        <translation>No volver a avisarme de esta actualización</translation>
    </message>
    <message>
        <source>Mettre à jour</source>
        <translation>Actualizar</translation>
    </message>
</context>
<context>
    <name>WidgetFile</name>
    <message>
        <source>Erreurs</source>
        <translation>Errores</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Ouvrir </source>
        <translation>Abrir </translation>
    </message>
    <message>
        <source>Enregistrer un fichier</source>
        <translation>Guardar un archivo</translation>
    </message>
    <message>
        <source>Erreur</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Le fichier n&apos;a pas été sauvegardé.</source>
        <translation>No se ha guardado el archivo.</translation>
    </message>
    <message>
        <source>%1 est déjà ouvert.</source>
        <translation>%1 ya está abierto.</translation>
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
        <translation>Distinguir mayúsculas</translation>
    </message>
    <message>
        <source>Utiliser les expressions régulières</source>
        <translation>Usar expresiones regulares</translation>
    </message>
    <message>
        <source>x</source>
        <translation>x</translation>
    </message>
    <message>
        <source>Remplacer</source>
        <translation>Reemplazar</translation>
    </message>
    <message>
        <source>Remplacer &amp;&amp; Rechercher</source>
        <translation>Reemplazar &amp;&amp; Buscar</translation>
    </message>
    <message>
        <source>Remplacer Tout</source>
        <translation>Reemplazar todo</translation>
    </message>
</context>
<context>
    <name>WidgetInsertCommand</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Symboles</source>
        <translation>Símbolos</translation>
    </message>
    <message>
        <source>Nouvelle ligne</source>
        <translation>Nueva fila</translation>
    </message>
    <message>
        <source>Nouvelle colonne</source>
        <translation>Nueva columna</translation>
    </message>
    <message>
        <source>Tab 2</source>
        <translation>Pestaña 2</translation>
    </message>
</context>
<context>
    <name>WidgetStatusBar</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Ligne %1, Colonne %2</source>
        <translation>Línea %1, columna %2</translation>
    </message>
</context>
<context>
    <name>WidgetTextEdit</name>
    <message>
        <source>Ajouter au dictionnaire</source>
        <translation>Añadir al diccionario</translation>
    </message>
    <message>
        <source>Dictionnaire</source>
        <translation>Diccionario</translation>
    </message>
    <message>
        <source>Le mot &quot;%1&quot; n&apos;a pas pu être enregistré dans le dictionnaire personnel.</source>
        <translation>No se pudo guardar la palabra &quot;%1&quot; en el diccionario personal.</translation>
    </message>
</context>
</TS>
