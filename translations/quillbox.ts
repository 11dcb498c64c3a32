<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" sourcelanguage="en">
<context>
    <name>AppearanceMode</name>
    <message>
        <source>Light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System</source>
        <extracomment>The appearance that follows the desktop&apos;s light or dark preference</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DesktopGlobalShortcutService</name>
    <message>
        <source>This desktop does not let apps set a global shortcut. Bind the command quillbox --toggle in its keyboard settings instead.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LibraryEmptyState</name>
    <message>
        <source>No matches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No prompts yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try a different search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click + in the top-right corner to create one</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LibraryErrorText</name>
    <message>
        <source>%1

The library file %2 could not be read.</source>
        <extracomment>%1 is what went wrong, %2 the library file</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1

Library file: %2</source>
        <extracomment>%1 is what went wrong, %2 the library file</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LibraryFooter</name>
    <message>
        <source>Click a prompt to copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drag a handle to reorder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear search to reorder</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LibrarySearchField</name>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search titles or content</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear search</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PortalGlobalShortcutService</name>
    <message>
        <source>%1 cannot be used as a global shortcut.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show or hide Quillbox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The desktop refused the shortcut: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The desktop did not open a shortcut session.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The shortcut was not confirmed on the desktop.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The desktop could not set up the shortcut.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PromptEditorView</name>
    <message>
        <source>Edit Prompt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Prompt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>{{variables}} are detected automatically</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>For example: Review current changes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prompt content</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detected variables</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type {{variable_name}} in the content. Quillbox will ask for its value before copying.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save (%1)</source>
        <extracomment>%1 is the key that saves, as Ctrl+S</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n characters</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PromptRepository</name>
    <message>
        <source>a named pipe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a socket</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not a regular file (%1)</source>
        <extracomment>%1 says what the file is instead: a named pipe, a socket, a device</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File too large (over %1 MiB)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PromptRepositoryError</name>
    <message>
        <source>This prompt file uses unsupported schema version %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The selected file is not a valid Quillbox document.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PromptStore</name>
    <message>
        <source>The built-in prompts are shown instead</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The prompts shown are the ones read before</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, and the original file will be kept as %2 before anything replaces it.</source>
        <extracomment>%1 is one of the two sentences above, %2 the name the file is kept under</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another program kept changing the library while it was being saved.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QtFileDialogs</name>
    <message>
        <source>Choose a JSON file exported by Quillbox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The export preserves prompt content and the current order</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quillbox-Backup.json</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JSON files (*.json)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShortcutRecorder</name>
    <message>
        <source>Keyboard Shortcut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type a shortcut…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <extracomment>Shown in place of the keys when no shortcut is set</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Ctrl, Alt or Super…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>Quillbox cannot create its lock file %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quillbox is already running (lock %1) but cannot be reached at %2: %3</source>
        <extracomment>%1 is the lock file, %2 the socket of the running Quillbox, %3 why it cannot be reached</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quillbox is already running (lock %1) but did not answer at %2.</source>
        <extracomment>%1 is the lock file, %2 the socket of the running Quillbox</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TrayController</name>
    <message>
        <source>Open Quillbox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit Quillbox</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UnavailablePromptView</name>
    <message>
        <source>This prompt no longer exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
