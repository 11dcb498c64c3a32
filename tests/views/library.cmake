# The library screen: its list model and search, and the screen driven as real widgets (rows, drag, dialog).
include_guard()
quillbox_add_test(tst_LibraryViewModel
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_LibraryViewModel.cpp ${CMAKE_CURRENT_LIST_DIR}/LibraryTestSupport.h
    LIBRARIES quillbox_ui LABELS views library)
quillbox_add_test(tst_LibraryView
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_LibraryView.cpp ${CMAKE_CURRENT_LIST_DIR}/LibraryTestSupport.h
    LIBRARIES quillbox_ui LABELS views library gui)

# Keystroke-to-repaint timing on a 10,000-prompt library. A benchmark, not a test: run it by hand.
add_executable(bench_LibrarySearch ${CMAKE_CURRENT_LIST_DIR}/bench_LibrarySearch.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/LibraryTestSupport.h)
target_link_libraries(bench_LibrarySearch PRIVATE quillbox_ui quillbox_warnings Qt6::Test)
target_include_directories(bench_LibrarySearch PRIVATE ${CMAKE_SOURCE_DIR}/tests)
