# The import and export dialogs and showing the library file in the file manager (used by the settings screen).
target_sources(quillbox_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DBusFileManagerRevealer.cpp ${CMAKE_CURRENT_LIST_DIR}/DBusFileManagerRevealer.h
    ${CMAKE_CURRENT_LIST_DIR}/FileDialogs.h
    ${CMAKE_CURRENT_LIST_DIR}/FileManagerRevealer.h
    ${CMAKE_CURRENT_LIST_DIR}/QtFileDialogs.cpp ${CMAKE_CURRENT_LIST_DIR}/QtFileDialogs.h
)
