# The settings screen driven as real widgets (with fake login items, dialogs and revealer, and the real Qt file
# dialogs), and the file-manager revealer against a private D-Bus session bus.
include_guard()
quillbox_add_test(tst_SettingsView
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_SettingsView.cpp ${CMAKE_CURRENT_LIST_DIR}/SettingsTestFakes.h
            ${CMAKE_CURRENT_LIST_DIR}/LibraryTestSupport.h
    LIBRARIES quillbox_ui LABELS views settings gui)
quillbox_add_test(tst_FileManagerRevealer
    SOURCES ${CMAKE_SOURCE_DIR}/tests/app/tst_FileManagerRevealer.cpp ${CMAKE_SOURCE_DIR}/tests/app/TestProcesses.h
    LIBRARIES quillbox_ui LABELS app settings dbus)
