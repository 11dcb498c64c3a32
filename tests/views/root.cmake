# The root view driven as real widgets inside a window: routes, the copy flow with a fake clipboard, toasts, the
# store's error alert, appearance and the reset when the window hides.
include_guard()
quillbox_add_test(tst_QuillboxRootView
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_QuillboxRootView.cpp ${CMAKE_CURRENT_LIST_DIR}/RootTestFakes.h
            ${CMAKE_CURRENT_LIST_DIR}/SettingsTestFakes.h ${CMAKE_CURRENT_LIST_DIR}/LibraryTestSupport.h
    LIBRARIES quillbox_ui LABELS views root gui)
