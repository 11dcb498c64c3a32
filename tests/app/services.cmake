# Tests of the system services. The X11 and D-Bus checks start their own Xvfb and dbus-daemon.
quillbox_add_test(tst_AppSettings SOURCES tst_AppSettings.cpp LIBRARIES quillbox_ui LABELS app services)
quillbox_add_test(tst_AppearanceMode
    SOURCES tst_AppearanceMode.cpp FakeDesktopPortal.h TestProcesses.h
    LIBRARIES quillbox_ui LABELS app services)
quillbox_add_test(tst_DesktopColorSchemeMonitor
    SOURCES tst_DesktopColorSchemeMonitor.cpp FakeDesktopPortal.h TestProcesses.h
    LIBRARIES quillbox_ui LABELS app services)
quillbox_add_test(tst_LaunchAtLogin SOURCES tst_LaunchAtLogin.cpp TestProcesses.h
    LIBRARIES quillbox_ui LABELS app services)
quillbox_add_test(tst_ClipboardService SOURCES tst_ClipboardService.cpp TestProcesses.h
    LIBRARIES quillbox_ui LABELS app services x11 TIMEOUT 240)
quillbox_add_test(tst_WindowVisibilityObserver SOURCES tst_WindowVisibilityObserver.cpp TestProcesses.h
    LIBRARIES quillbox_ui LABELS app services x11 TIMEOUT 240)
quillbox_add_test(tst_MenuBarWindowController SOURCES tst_MenuBarWindowController.cpp
    LIBRARIES quillbox_ui LABELS app services)
