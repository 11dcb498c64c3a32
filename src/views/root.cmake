# The root view: routes between the screens, the copy flow, the toast, the store's error alert and the notice for a
# prompt that no longer exists.
include_guard()
target_sources(quillbox_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/LanternRoute.h
    ${CMAKE_CURRENT_LIST_DIR}/QuillboxRootView.cpp ${CMAKE_CURRENT_LIST_DIR}/QuillboxRootView.h
    ${CMAKE_CURRENT_LIST_DIR}/AlertAppearance.cpp ${CMAKE_CURRENT_LIST_DIR}/AlertAppearance.h
    ${CMAKE_CURRENT_LIST_DIR}/StoreErrorAlert.cpp ${CMAKE_CURRENT_LIST_DIR}/StoreErrorAlert.h
    ${CMAKE_CURRENT_LIST_DIR}/ToastView.cpp ${CMAKE_CURRENT_LIST_DIR}/ToastView.h
    ${CMAKE_CURRENT_LIST_DIR}/UnavailablePromptView.cpp ${CMAKE_CURRENT_LIST_DIR}/UnavailablePromptView.h
)
