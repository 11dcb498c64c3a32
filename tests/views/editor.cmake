# The prompt editor, the variable fill form and the variable chips, driven as real widgets.
include_guard()
quillbox_add_test(tst_PromptEditorView SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_PromptEditorView.cpp
    LIBRARIES quillbox_ui LABELS views editor)
quillbox_add_test(tst_VariableFillView SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_VariableFillView.cpp
    LIBRARIES quillbox_ui LABELS views editor)
