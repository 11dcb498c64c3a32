# The library screen: the list model with its search filter, the list view with the drag, the row delegate and
# the screen around them.
target_sources(quillbox_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DeleteConfirmationOverlay.cpp ${CMAKE_CURRENT_LIST_DIR}/DeleteConfirmationOverlay.h
    ${CMAKE_CURRENT_LIST_DIR}/DeleteDialogButton.cpp ${CMAKE_CURRENT_LIST_DIR}/DeleteDialogButton.h
    ${CMAKE_CURRENT_LIST_DIR}/LibraryEmptyState.cpp ${CMAKE_CURRENT_LIST_DIR}/LibraryEmptyState.h
    ${CMAKE_CURRENT_LIST_DIR}/LibraryFooter.cpp ${CMAKE_CURRENT_LIST_DIR}/LibraryFooter.h
    ${CMAKE_CURRENT_LIST_DIR}/LibrarySearchField.cpp ${CMAKE_CURRENT_LIST_DIR}/LibrarySearchField.h
    ${CMAKE_CURRENT_LIST_DIR}/LibraryView.cpp ${CMAKE_CURRENT_LIST_DIR}/LibraryView.h
    ${CMAKE_CURRENT_LIST_DIR}/PromptListModel.cpp ${CMAKE_CURRENT_LIST_DIR}/PromptListModel.h
    ${CMAKE_CURRENT_LIST_DIR}/PromptListView.cpp ${CMAKE_CURRENT_LIST_DIR}/PromptListView.h
    ${CMAKE_CURRENT_LIST_DIR}/PromptRowDelegate.cpp ${CMAKE_CURRENT_LIST_DIR}/PromptRowDelegate.h
    ${CMAKE_CURRENT_LIST_DIR}/RowMotion.cpp ${CMAKE_CURRENT_LIST_DIR}/RowMotion.h
    ${CMAKE_CURRENT_LIST_DIR}/SymbolView.cpp ${CMAKE_CURRENT_LIST_DIR}/SymbolView.h
)
