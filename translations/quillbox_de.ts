<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>AppearanceMode</name>
    <message>
        <source>Light</source>
        <translation>Hell</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Dunkel</translation>
    </message>
    <message>
        <source>System</source>
        <extracomment>The appearance that follows the desktop&apos;s light or dark preference</extracomment>
        <translation>System</translation>
    </message>
</context>
<context>
    <name>DeleteConfirmationOverlay</name>
    <message>
        <source>Delete Prompt?</source>
        <translation>Prompt löschen?</translation>
    </message>
    <message>
        <source>This action cannot be undone.</source>
        <translation>Das kann nicht rückgängig gemacht werden.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>“%1”</source>
        <extracomment>%1 is the prompt&apos;s title, in the language&apos;s own quotation marks</extracomment>
        <translation>„%1“</translation>
    </message>
</context>
<context>
    <name>DesktopGlobalShortcutService</name>
    <message>
        <source>This desktop does not let apps set a global shortcut. Bind the command quillbox --toggle in its keyboard settings instead.</source>
        <translation>Diese Arbeitsumgebung lässt Apps kein globales Tastenkürzel festlegen. Weisen Sie stattdessen in ihren Tastatureinstellungen dem Befehl quillbox --toggle ein Kürzel zu.</translation>
    </message>
</context>
<context>
    <name>FormScaffold</name>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
</context>
<context>
    <name>LibraryEmptyState</name>
    <message>
        <source>No matches</source>
        <translation>Keine Treffer</translation>
    </message>
    <message>
        <source>No prompts yet</source>
        <translation>Noch keine Prompts</translation>
    </message>
    <message>
        <source>Try a different search</source>
        <translation>Versuchen Sie eine andere Suche</translation>
    </message>
    <message>
        <source>Click + in the top-right corner to create one</source>
        <translation>Klicken Sie oben rechts auf +, um einen anzulegen</translation>
    </message>
</context>
<context>
    <name>LibraryErrorText</name>
    <message>
        <source>%1

The library file %2 could not be read.</source>
        <extracomment>%1 is what went wrong, %2 the library file</extracomment>
        <translation>%1

Die Bibliotheksdatei %2 konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>%1

Library file: %2</source>
        <extracomment>%1 is what went wrong, %2 the library file</extracomment>
        <translation>%1

Bibliotheksdatei: %2</translation>
    </message>
</context>
<context>
    <name>LibraryFooter</name>
    <message>
        <source>Click a prompt to copy</source>
        <translation>Zum Kopieren Prompt anklicken</translation>
    </message>
    <message>
        <source>Drag a handle to reorder</source>
        <translation>Zum Umsortieren am Griff ziehen</translation>
    </message>
    <message>
        <source>Clear search to reorder</source>
        <translation>Zum Umsortieren Suche leeren</translation>
    </message>
</context>
<context>
    <name>LibrarySearchField</name>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Search titles or content</source>
        <translation>Titel oder Inhalt durchsuchen</translation>
    </message>
    <message>
        <source>Clear search</source>
        <translation>Suche leeren</translation>
    </message>
</context>
<context>
    <name>LibraryView</name>
    <message>
        <source>Toggle appearance</source>
        <translation>Erscheinungsbild wechseln</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>New Prompt</source>
        <translation>Neuer Prompt</translation>
    </message>
    <message>
        <source>Currently using dark appearance (setting: %1). Click to toggle.</source>
        <translation>Derzeit dunkles Erscheinungsbild (Einstellung: %1). Zum Wechseln klicken.</translation>
    </message>
    <message>
        <source>Currently using light appearance (setting: %1). Click to toggle.</source>
        <translation>Derzeit helles Erscheinungsbild (Einstellung: %1). Zum Wechseln klicken.</translation>
    </message>
</context>
<context>
    <name>PortalGlobalShortcutService</name>
    <message>
        <source>%1 cannot be used as a global shortcut.</source>
        <translation>%1 kann nicht als globales Tastenkürzel verwendet werden.</translation>
    </message>
    <message>
        <source>Show or hide Quillbox</source>
        <translation>Quillbox zeigen oder ausblenden</translation>
    </message>
    <message>
        <source>The desktop refused the shortcut: %1</source>
        <translation>Die Arbeitsumgebung hat das Tastenkürzel abgelehnt: %1</translation>
    </message>
    <message>
        <source>The desktop did not open a shortcut session.</source>
        <translation>Die Arbeitsumgebung hat keine Sitzung für Tastenkürzel geöffnet.</translation>
    </message>
    <message>
        <source>The shortcut was not confirmed on the desktop.</source>
        <translation>Das Tastenkürzel wurde in der Arbeitsumgebung nicht bestätigt.</translation>
    </message>
    <message>
        <source>The desktop could not set up the shortcut.</source>
        <translation>Die Arbeitsumgebung konnte das Tastenkürzel nicht einrichten.</translation>
    </message>
</context>
<context>
    <name>PromptEditorView</name>
    <message>
        <source>Edit Prompt</source>
        <translation>Prompt bearbeiten</translation>
    </message>
    <message>
        <source>New Prompt</source>
        <translation>Neuer Prompt</translation>
    </message>
    <message>
        <source>{{variables}} are detected automatically</source>
        <translation>{{variablen}} werden automatisch erkannt</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>For example: Review current changes</source>
        <translation>Zum Beispiel: Aktuelle Änderungen prüfen</translation>
    </message>
    <message>
        <source>Prompt content</source>
        <translation>Prompt-Inhalt</translation>
    </message>
    <message>
        <source>Detected variables</source>
        <translation>Erkannte Variablen</translation>
    </message>
    <message>
        <source>Type {{variable_name}} in the content. Quillbox will ask for its value before copying.</source>
        <translation>Schreiben Sie {{variablen_name}} in den Inhalt. Quillbox fragt vor dem Kopieren nach dem Wert.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save (%1)</source>
        <extracomment>%1 is the key that saves, as Ctrl+S</extracomment>
        <translation>Speichern (%1)</translation>
    </message>
    <message numerus="yes">
        <source>%n characters</source>
        <translation>
            <numerusform>%Ln Zeichen</numerusform>
            <numerusform>%Ln Zeichen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PromptListView</name>
    <message>
        <source>Prompts</source>
        <translation>Prompts</translation>
    </message>
</context>
<context>
    <name>PromptRepository</name>
    <message>
        <source>a named pipe</source>
        <translation>eine benannte Pipe</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>ein Socket</translation>
    </message>
    <message>
        <source>a device</source>
        <translation>ein Gerät</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>ein Ordner</translation>
    </message>
    <message>
        <source>not a file</source>
        <translation>keine Datei</translation>
    </message>
    <message>
        <source>Not a regular file (%1)</source>
        <extracomment>%1 says what the file is instead: a named pipe, a socket, a device</extracomment>
        <translation>Keine reguläre Datei (%1)</translation>
    </message>
    <message>
        <source>File too large (over %1 MiB)</source>
        <translation>Datei zu groß (über %1 MiB)</translation>
    </message>
</context>
<context>
    <name>PromptRepositoryError</name>
    <message>
        <source>This prompt file uses unsupported schema version %1.</source>
        <translation>Diese Prompt-Datei verwendet die nicht unterstützte Schemaversion %1.</translation>
    </message>
    <message>
        <source>The selected file is not a valid Quillbox document.</source>
        <translation>Die gewählte Datei ist kein gültiges Quillbox-Dokument.</translation>
    </message>
</context>
<context>
    <name>PromptRowAccessible</name>
    <message>
        <source>Fill variables and copy</source>
        <translation>Variablen ausfüllen und kopieren</translation>
    </message>
    <message>
        <source>Copy prompt</source>
        <translation>Prompt kopieren</translation>
    </message>
    <message>
        <source>Edit the prompt</source>
        <translation>Den Prompt bearbeiten</translation>
    </message>
    <message>
        <source>Move the prompt one place up</source>
        <translation>Den Prompt um eine Stelle nach oben verschieben</translation>
    </message>
    <message>
        <source>Move the prompt one place down</source>
        <translation>Den Prompt um eine Stelle nach unten verschieben</translation>
    </message>
    <message>
        <source>Ask to delete the prompt</source>
        <translation>Vor dem Löschen des Prompts nachfragen</translation>
    </message>
    <message numerus="yes">
        <source>%n variables</source>
        <translation>
            <numerusform>%Ln Variable</numerusform>
            <numerusform>%Ln Variablen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PromptRowAction</name>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Nach oben verschieben</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Nach unten verschieben</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
</context>
<context>
    <name>PromptRowDelegate</name>
    <message>
        <source>Drag to reorder</source>
        <translation>Zum Umsortieren ziehen</translation>
    </message>
    <message>
        <source>Clear search to reorder</source>
        <translation>Zum Umsortieren Suche leeren</translation>
    </message>
    <message>
        <source>Fill variables and copy</source>
        <translation>Variablen ausfüllen und kopieren</translation>
    </message>
    <message>
        <source>Copy prompt</source>
        <translation>Prompt kopieren</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
</context>
<context>
    <name>PromptStore</name>
    <message>
        <source>The built-in prompts are shown instead</source>
        <translation>Stattdessen werden die eingebauten Prompts angezeigt</translation>
    </message>
    <message>
        <source>The prompts shown are the ones read before</source>
        <translation>Angezeigt werden die zuvor gelesenen Prompts</translation>
    </message>
    <message>
        <source>%1, and the original file will be kept as %2 before anything replaces it.</source>
        <extracomment>%1 is one of the two sentences above, %2 the name the file is kept under</extracomment>
        <translation>%1, und die ursprüngliche Datei wird als %2 aufbewahrt, bevor etwas sie ersetzt.</translation>
    </message>
    <message>
        <source>Another program kept changing the library while it was being saved.</source>
        <translation>Ein anderes Programm hat die Bibliothek während des Speicherns immer wieder geändert.</translation>
    </message>
</context>
<context>
    <name>QtFileDialogs</name>
    <message>
        <source>Choose a JSON file exported by Quillbox</source>
        <translation>Wählen Sie eine von Quillbox exportierte JSON-Datei</translation>
    </message>
    <message>
        <source>The export preserves prompt content and the current order</source>
        <translation>Der Export bewahrt die Inhalte der Prompts und ihre aktuelle Reihenfolge</translation>
    </message>
    <message>
        <source>Quillbox-Backup.json</source>
        <translation>Quillbox-Sicherung.json</translation>
    </message>
    <message>
        <source>JSON files (*.json)</source>
        <translation>JSON-Dateien (*.json)</translation>
    </message>
</context>
<context>
    <name>QuillboxApp</name>
    <message>
        <source>Quillbox could not save your last changes before it ended, so they were kept in:
%1

To get them back, choose Import in Settings and pick that file.</source>
        <extracomment>%1 is the recovery file, or several, one a line</extracomment>
        <translation>Quillbox konnte Ihre letzten Änderungen vor dem Beenden nicht speichern; sie wurden aufbewahrt in:
%1

Um sie zurückzuholen, wählen Sie in den Einstellungen „Importieren“ und dann diese Datei.</translation>
    </message>
    <message>
        <source>Unable to Save Prompt</source>
        <translation>Prompt kann nicht gespeichert werden</translation>
    </message>
    <message>
        <source>If you quit now, your unsaved prompts will be kept in a recovery file in %1.</source>
        <extracomment>%1 is the folder of the recovery files</extracomment>
        <translation>Wenn Sie jetzt beenden, werden Ihre nicht gespeicherten Prompts in einer Wiederherstellungsdatei in %1 aufbewahrt.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Quit Anyway</source>
        <translation>Trotzdem beenden</translation>
    </message>
</context>
<context>
    <name>QuillboxRootView</name>
    <message>
        <source>Merged changes from disk</source>
        <translation>Änderungen aus der Datei übernommen</translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation>Gelöscht</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Gespeichert</translation>
    </message>
    <message>
        <source>Unable to write to the clipboard.</source>
        <translation>In die Zwischenablage konnte nicht geschrieben werden.</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Appearance, behavior, and local data</source>
        <translation>Erscheinungsbild, Verhalten und lokale Daten</translation>
    </message>
    <message>
        <source>Quit Quillbox</source>
        <translation>Quillbox beenden</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Version %1</source>
        <extracomment>%1 is the version number, or &quot;Development&quot; for a build without one</extracomment>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Development</source>
        <translation>in Entwicklung</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Erscheinungsbild</translation>
    </message>
    <message>
        <source>Display mode</source>
        <translation>Darstellung</translation>
    </message>
    <message>
        <source>System follows your current desktop appearance automatically.</source>
        <translation>„System“ folgt automatisch dem Erscheinungsbild Ihrer Arbeitsumgebung.</translation>
    </message>
    <message>
        <source>Behavior</source>
        <translation>Verhalten</translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation>Bei Anmeldung starten</translation>
    </message>
    <message>
        <source>Keep Quillbox ready after you sign in.</source>
        <translation>Quillbox ist nach der Anmeldung sofort bereit.</translation>
    </message>
    <message>
        <source>Approval is required in your desktop&apos;s startup applications settings.</source>
        <translation>Dafür ist eine Freigabe in den Autostart-Einstellungen Ihrer Arbeitsumgebung nötig.</translation>
    </message>
    <message>
        <source>Close After Copying</source>
        <translation>Nach dem Kopieren schließen</translation>
    </message>
    <message>
        <source>Return to your work as soon as copying succeeds.</source>
        <translation>Zurück zur Arbeit, sobald das Kopieren gelungen ist.</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Daten</translation>
    </message>
    <message>
        <source>Local JSON</source>
        <translation>Lokale JSON-Datei</translation>
    </message>
    <message>
        <source>Show in Files</source>
        <translation>Im Ordner zeigen</translation>
    </message>
    <message>
        <source>Import…</source>
        <translation>Importieren…</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>Exportieren…</translation>
    </message>
    <message>
        <source>Stored only on this computer</source>
        <translation>Nur lokal</translation>
    </message>
    <message>
        <source>Keyboard</source>
        <translation>Tastatur</translation>
    </message>
    <message>
        <source>Keyboard Shortcut</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>Shows or hides Quillbox from any application.</source>
        <translation>Zeigt oder verbirgt Quillbox aus jeder Anwendung heraus.</translation>
    </message>
    <message>
        <source>Click, then type the new shortcut; Backspace removes it</source>
        <translation>Klicken, dann das neue Kürzel drücken; die Rücktaste entfernt es</translation>
    </message>
    <message>
        <source>You can also bind the command quillbox --toggle in your desktop&apos;s keyboard settings.</source>
        <translation>Sie können auch in den Tastatureinstellungen Ihrer Arbeitsumgebung dem Befehl quillbox --toggle ein Kürzel zuweisen.</translation>
    </message>
    <message>
        <source>No shortcut. %1</source>
        <extracomment>%1 is the sentence about binding the command in the desktop&apos;s keyboard settings</extracomment>
        <translation>Kein Tastenkürzel. %1</translation>
    </message>
    <message>
        <source>Waiting for the desktop to set up the shortcut…</source>
        <translation>Warten, bis die Arbeitsumgebung das Tastenkürzel eingerichtet hat…</translation>
    </message>
    <message>
        <source>Works in every application.</source>
        <translation>Funktioniert in jeder Anwendung.</translation>
    </message>
    <message>
        <source>Your desktop set it to %1.</source>
        <extracomment>%1 is the key combination the desktop chose, as Ctrl+Alt+Space</extracomment>
        <translation>Ihre Arbeitsumgebung hat es auf %1 gesetzt.</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Fast prompts, right in the tray</source>
        <translation>Schnelle Prompts im Infobereich</translation>
    </message>
    <message>
        <source>Native Qt, automatic {{variable}} detection, gesture-based ordering, and readable local backups.</source>
        <translation>Natives Qt, automatische Erkennung von {{variablen}}, Sortieren per Geste und lesbare lokale Sicherungen.</translation>
    </message>
    <message>
        <source>Importing Replaces Current Prompts</source>
        <translation>Der Import ersetzt die aktuellen Prompts</translation>
    </message>
    <message>
        <source>Export a backup first. The imported file&apos;s prompt order will be preserved.</source>
        <translation>Exportieren Sie zuerst eine Sicherung. Die Reihenfolge der Prompts aus der importierten Datei bleibt erhalten.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Import and Replace</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message>
        <source>Unable to Complete the Operation</source>
        <translation>Vorgang kann nicht abgeschlossen werden</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ShortcutRecorder</name>
    <message>
        <source>Keyboard Shortcut</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>Type a shortcut…</source>
        <translation>Tastenkürzel drücken…</translation>
    </message>
    <message>
        <source>None</source>
        <extracomment>Shown in place of the keys when no shortcut is set</extracomment>
        <translation>Keines</translation>
    </message>
    <message>
        <source>Add Ctrl, Alt or Super…</source>
        <translation>Mit Strg, Alt oder Super kombinieren…</translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>Quillbox cannot create its lock file %1.</source>
        <translation>Quillbox kann seine Sperrdatei %1 nicht anlegen.</translation>
    </message>
    <message>
        <source>Quillbox is already running (lock %1) but cannot be reached at %2: %3</source>
        <extracomment>%1 is the lock file, %2 the socket of the running Quillbox, %3 why it cannot be reached</extracomment>
        <translation>Quillbox läuft bereits (Sperre %1), ist aber unter %2 nicht erreichbar: %3</translation>
    </message>
    <message>
        <source>Quillbox is already running (lock %1) but did not answer at %2.</source>
        <extracomment>%1 is the lock file, %2 the socket of the running Quillbox</extracomment>
        <translation>Quillbox läuft bereits (Sperre %1), hat aber unter %2 nicht geantwortet.</translation>
    </message>
</context>
<context>
    <name>StoreErrorAlert</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Unable to Read the Library</source>
        <translation>Bibliothek kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>Unsaved Prompts Were Kept</source>
        <translation>Nicht gespeicherte Prompts wurden aufbewahrt</translation>
    </message>
    <message>
        <source>Unable to Save Prompt</source>
        <translation>Prompt kann nicht gespeichert werden</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
</context>
<context>
    <name>TrayController</name>
    <message>
        <source>Open Quillbox</source>
        <translation>Quillbox öffnen</translation>
    </message>
    <message>
        <source>Quit Quillbox</source>
        <translation>Quillbox beenden</translation>
    </message>
</context>
<context>
    <name>UnavailablePromptView</name>
    <message>
        <source>This prompt no longer exists</source>
        <translation>Diesen Prompt gibt es nicht mehr</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
</context>
<context>
    <name>VariableFillView</name>
    <message numerus="yes">
        <source>Fill %n variables before copying</source>
        <translation>
            <numerusform>Vor dem Kopieren %Ln Variable ausfüllen</numerusform>
            <numerusform>Vor dem Kopieren %Ln Variablen ausfüllen</numerusform>
        </translation>
    </message>
    <message>
        <source>Variables</source>
        <translation>Variablen</translation>
    </message>
    <message>
        <source>Enter %1</source>
        <extracomment>The empty field&apos;s placeholder; %1 is the variable&apos;s name as the prompt writes it</extracomment>
        <translation>%1 eingeben</translation>
    </message>
    <message>
        <source>Live Preview</source>
        <translation>Live-Vorschau</translation>
    </message>
    <message>
        <source>Missing variables are left unchanged</source>
        <translation>Fehlende Variablen bleiben unverändert</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Copy (%1)</source>
        <extracomment>%1 is the key that copies, as Ctrl+Return</extracomment>
        <translation>Kopieren (%1)</translation>
    </message>
    <message numerus="yes">
        <source>%n remaining</source>
        <translation>
            <numerusform>noch %Ln offen</numerusform>
            <numerusform>noch %Ln offen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>X11GlobalShortcutService</name>
    <message>
        <source>Global shortcuts need an X11 session.</source>
        <translation>Globale Tastenkürzel erfordern eine X11-Sitzung.</translation>
    </message>
    <message>
        <source>%1 cannot be used as a global shortcut.</source>
        <translation>%1 kann nicht als globales Tastenkürzel verwendet werden.</translation>
    </message>
    <message>
        <source>%1 cannot be typed on this keyboard.</source>
        <translation>%1 kann auf dieser Tastatur nicht eingegeben werden.</translation>
    </message>
    <message>
        <source>%1 is already used by another program. Choose another shortcut.</source>
        <translation>%1 wird bereits von einem anderen Programm verwendet. Wählen Sie ein anderes Tastenkürzel.</translation>
    </message>
    <message>
        <source>The X server refused %1.</source>
        <translation>Der X-Server hat %1 abgelehnt.</translation>
    </message>
</context>
</TS>
