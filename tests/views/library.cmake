# The library screen: its list model and search, and the screen driven as real widgets (rows, drag, dialog).
include_guard()
quillbox_add_test(tst_LibraryViewModel
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_LibraryViewModel.cpp ${CMAKE_CURRENT_LIST_DIR}/LibraryTestSupport.h
    LIBRARIES quillbox_ui LABELS views library)
quillbox_add_test(tst_LibraryView
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_LibraryView.cpp ${CMAKE_CURRENT_LIST_DIR}/LibraryTestSupport.h
    LIBRARIES quillbox_ui LABELS views library gui)
