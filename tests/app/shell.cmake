# The application shell: window placement, the popup and the app in-process, and the real quillbox binary run
# offscreen and on an X server of its own.
if(NOT TARGET quillbox_ui)
    return()
endif()

quillbox_add_test(tst_PopupPlacement SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_PopupPlacement.cpp
    LIBRARIES quillbox_ui LABELS shell)
quillbox_add_test(tst_Shell SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_Shell.cpp
    LIBRARIES quillbox_ui LABELS shell TIMEOUT 180)

if(NOT TARGET quillbox)
    return()
endif()

# Process tests start the built binary, with HOME and the XDG folders in a temporary folder.
quillbox_add_test(tst_ShellProcess
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ShellProcess.cpp ${CMAKE_CURRENT_LIST_DIR}/ShellSandbox.h
    LIBRARIES quillbox_ui LABELS shell TIMEOUT 300)
target_compile_definitions(tst_ShellProcess PRIVATE QUILLBOX_BINARY="$<TARGET_FILE:quillbox>")
add_dependencies(tst_ShellProcess quillbox)

# Under Xvfb with and without a tray host (trayer); windows are inspected over xcb.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
    pkg_check_modules(QUILLBOX_TEST_XCB QUIET IMPORTED_TARGET xcb)
endif()
if(TARGET PkgConfig::QUILLBOX_TEST_XCB)
    quillbox_add_test(tst_ShellX11
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ShellX11.cpp ${CMAKE_CURRENT_LIST_DIR}/ShellSandbox.h
                ${CMAKE_CURRENT_LIST_DIR}/X11Probe.h
        LIBRARIES quillbox_ui PkgConfig::QUILLBOX_TEST_XCB LABELS shell TIMEOUT 600)
    target_compile_definitions(tst_ShellX11 PRIVATE QUILLBOX_BINARY="$<TARGET_FILE:quillbox>")
    add_dependencies(tst_ShellX11 quillbox)
endif()
