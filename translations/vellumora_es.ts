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
        <source>The document has no file name.</source>
        <translation>El documento no tiene nombre de archivo.</translation>
    </message>
    <message>
        <source>Some characters of the text cannot be written with the encoding %1; save the document as UTF-8 to keep them.</source>
        <translation>Algunos caracteres del texto no se pueden escribir con la codificación %1; guarde el documento en UTF-8 para conservarlos.</translation>
    </message>
    <message>
        <source>The file %1 cannot be written: %2</source>
        <translation>No se puede escribir el archivo %1: %2</translation>
    </message>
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
</context>
<context>
    <name>WidgetTextEdit</name>
    <message>
        <source>Ajouter au dictionnaire</source>
        <translation>Añadir al diccionario</translation>
    </message>
</context>
</TS>
