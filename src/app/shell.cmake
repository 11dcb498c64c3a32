# The application shell: entry glue, tray icon, popup window and its placement, single instance, termination.
target_sources(quillbox_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FirstPaintTrace.cpp ${CMAKE_CURRENT_LIST_DIR}/FirstPaintTrace.h
    ${CMAKE_CURRENT_LIST_DIR}/PopupPlacement.cpp ${CMAKE_CURRENT_LIST_DIR}/PopupPlacement.h
    ${CMAKE_CURRENT_LIST_DIR}/PopupWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/PopupWindow.h
    ${CMAKE_CURRENT_LIST_DIR}/QuillboxApp.cpp ${CMAKE_CURRENT_LIST_DIR}/QuillboxApp.h
    ${CMAKE_CURRENT_LIST_DIR}/SingleInstance.cpp ${CMAKE_CURRENT_LIST_DIR}/SingleInstance.h
    ${CMAKE_CURRENT_LIST_DIR}/TerminationSignals.cpp ${CMAKE_CURRENT_LIST_DIR}/TerminationSignals.h
    ${CMAKE_CURRENT_LIST_DIR}/TrayController.cpp ${CMAKE_CURRENT_LIST_DIR}/TrayController.h
)

# The entry point reports the project version; main.cpp is compiled by the executable defined one folder up.
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH quillbox_source_dir)
set_source_files_properties(${quillbox_source_dir}/main.cpp DIRECTORY ${quillbox_source_dir}
    PROPERTIES COMPILE_DEFINITIONS "QUILLBOX_VERSION=\"${PROJECT_VERSION}\"")
