# The prompt editor, the variable fill form, the variable chips and the form parts they share.
include_guard()
target_sources(quillbox_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FormButton.cpp ${CMAKE_CURRENT_LIST_DIR}/FormButton.h
    ${CMAKE_CURRENT_LIST_DIR}/FormLabel.cpp ${CMAKE_CURRENT_LIST_DIR}/FormLabel.h
    ${CMAKE_CURRENT_LIST_DIR}/FormScaffold.cpp ${CMAKE_CURRENT_LIST_DIR}/FormScaffold.h
    ${CMAKE_CURRENT_LIST_DIR}/FormTextField.cpp ${CMAKE_CURRENT_LIST_DIR}/FormTextField.h
    ${CMAKE_CURRENT_LIST_DIR}/PromptEditorView.cpp ${CMAKE_CURRENT_LIST_DIR}/PromptEditorView.h
    ${CMAKE_CURRENT_LIST_DIR}/VariableChips.cpp ${CMAKE_CURRENT_LIST_DIR}/VariableChips.h
    ${CMAKE_CURRENT_LIST_DIR}/VariableFillView.cpp ${CMAKE_CURRENT_LIST_DIR}/VariableFillView.h
)
