# System services: settings, appearance, launch at login, clipboard, window visibility, dismissing the popup.
target_sources(quillbox_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/AppAppearanceController.cpp ${CMAKE_CURRENT_LIST_DIR}/AppAppearanceController.h
    ${CMAKE_CURRENT_LIST_DIR}/AppSettings.cpp ${CMAKE_CURRENT_LIST_DIR}/AppSettings.h
    ${CMAKE_CURRENT_LIST_DIR}/AppearanceMode.cpp ${CMAKE_CURRENT_LIST_DIR}/AppearanceMode.h
    ${CMAKE_CURRENT_LIST_DIR}/AutostartLoginItemService.cpp ${CMAKE_CURRENT_LIST_DIR}/AutostartLoginItemService.h
    ${CMAKE_CURRENT_LIST_DIR}/ClipboardService.h
    ${CMAKE_CURRENT_LIST_DIR}/DesktopColorSchemeMonitor.cpp ${CMAKE_CURRENT_LIST_DIR}/DesktopColorSchemeMonitor.h
    ${CMAKE_CURRENT_LIST_DIR}/LaunchAtLoginController.cpp ${CMAKE_CURRENT_LIST_DIR}/LaunchAtLoginController.h
    ${CMAKE_CURRENT_LIST_DIR}/LoginItemService.h
    ${CMAKE_CURRENT_LIST_DIR}/MenuBarWindowController.cpp ${CMAKE_CURRENT_LIST_DIR}/MenuBarWindowController.h
    ${CMAKE_CURRENT_LIST_DIR}/SystemClipboardService.cpp ${CMAKE_CURRENT_LIST_DIR}/SystemClipboardService.h
    ${CMAKE_CURRENT_LIST_DIR}/WindowVisibilityObserver.cpp ${CMAKE_CURRENT_LIST_DIR}/WindowVisibilityObserver.h
)
