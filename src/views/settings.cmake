# The settings screen and the controls only it uses: the switch, the segmented picker, the section card, the
# destructive button, the line-limited label of the library path and the app mark drawn inside a card.
include_guard()
target_sources(quillbox_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/CardAppMark.cpp ${CMAKE_CURRENT_LIST_DIR}/CardAppMark.h
    ${CMAKE_CURRENT_LIST_DIR}/DestructiveButton.cpp ${CMAKE_CURRENT_LIST_DIR}/DestructiveButton.h
    ${CMAKE_CURRENT_LIST_DIR}/LineLimitedLabel.cpp ${CMAKE_CURRENT_LIST_DIR}/LineLimitedLabel.h
    ${CMAKE_CURRENT_LIST_DIR}/SegmentedPicker.cpp ${CMAKE_CURRENT_LIST_DIR}/SegmentedPicker.h
    ${CMAKE_CURRENT_LIST_DIR}/SettingsCard.cpp ${CMAKE_CURRENT_LIST_DIR}/SettingsCard.h
    ${CMAKE_CURRENT_LIST_DIR}/SettingsSwitch.cpp ${CMAKE_CURRENT_LIST_DIR}/SettingsSwitch.h
    ${CMAKE_CURRENT_LIST_DIR}/SettingsView.cpp ${CMAKE_CURRENT_LIST_DIR}/SettingsView.h
)
