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
    <name>DeleteConfirmationOverlay</name>
    <message>
        <source>Delete Prompt?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This action cannot be undone.</source>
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
    <message>
        <source>“%1”</source>
        <extracomment>%1 is the prompt&apos;s title, in the language&apos;s own quotation marks</extracomment>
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
    <name>FormScaffold</name>
    <message>
        <source>Back</source>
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
    <name>LibraryView</name>
    <message>
        <source>Toggle appearance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Prompt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Currently using dark appearance (setting: %1). Click to toggle.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Currently using light appearance (setting: %1). Click to toggle.</source>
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
    <name>PromptListView</name>
    <message>
        <source>Prompts</source>
        <translation type="unfinished"></translation>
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
    <name>PromptRowAccessible</name>
    <message>
        <source>Fill variables and copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy prompt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit the prompt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move the prompt one place up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move the prompt one place down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ask to delete the prompt</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n variables</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PromptRowAction</name>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PromptRowDelegate</name>
    <message>
        <source>Drag to reorder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear search to reorder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fill variables and copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy prompt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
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
    <name>QuillboxApp</name>
    <message>
        <source>Quillbox could not save your last changes before it ended, so they were kept in:
%1

To get them back, choose Import in Settings and pick that file.</source>
        <extracomment>%1 is the recovery file, or several, one a line</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to Save Prompt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If you quit now, your unsaved prompts will be kept in a recovery file in %1.</source>
        <extracomment>%1 is the folder of the recovery files</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit Anyway</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QuillboxRootView</name>
    <message>
        <source>Merged changes from disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to write to the clipboard.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Appearance, behavior, and local data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit Quillbox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %1</source>
        <extracomment>%1 is the version number, or &quot;Development&quot; for a build without one</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Development</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System follows your current desktop appearance automatically.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Behavior</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep Quillbox ready after you sign in.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Approval is required in your desktop&apos;s startup applications settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close After Copying</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Return to your work as soon as copying succeeds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Local JSON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show in Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stored only on this computer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keyboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keyboard Shortcut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows or hides Quillbox from any application.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click, then type the new shortcut; Backspace removes it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You can also bind the command quillbox --toggle in your desktop&apos;s keyboard settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No shortcut. %1</source>
        <extracomment>%1 is the sentence about binding the command in the desktop&apos;s keyboard settings</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for the desktop to set up the shortcut…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Works in every application.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your desktop set it to %1.</source>
        <extracomment>%1 is the key combination the desktop chose, as Ctrl+Alt+Space</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fast prompts, right in the tray</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Native Qt, automatic {{variable}} detection, gesture-based ordering, and readable local backups.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Importing Replaces Current Prompts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export a backup first. The imported file&apos;s prompt order will be preserved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import and Replace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to Complete the Operation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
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
    <name>StoreErrorAlert</name>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to Read the Library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsaved Prompts Were Kept</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to Save Prompt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown error</source>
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
<context>
    <name>VariableFillView</name>
    <message numerus="yes">
        <source>Fill %n variables before copying</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Variables</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter %1</source>
        <extracomment>The empty field&apos;s placeholder; %1 is the variable&apos;s name as the prompt writes it</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Live Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missing variables are left unchanged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy (%1)</source>
        <extracomment>%1 is the key that copies, as Ctrl+Return</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n remaining</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>X11GlobalShortcutService</name>
    <message>
        <source>Global shortcuts need an X11 session.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be used as a global shortcut.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be typed on this keyboard.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is already used by another program. Choose another shortcut.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The X server refused %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
