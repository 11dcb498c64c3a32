// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SettingsView.h"

#include "FormScaffold.h"
#include "SettingsCard.h"
#include "ShortcutRecorder.h"
#include "design/AlertAppearance.h"
#include "design/CardAppMark.h"
#include "design/FormButton.h"
#include "design/FormLabel.h"
#include "design/LanternColors.h"
#include "design/LanternFonts.h"
#include "design/LanternIconButton.h"
#include "design/LineLimitedLabel.h"
#include "design/SegmentedPicker.h"
#include "design/SettingsSwitch.h"
#include "design/SymbolView.h"
#include "services/AppAppearanceController.h"
#include "services/AppSettings.h"
#include "services/AppearanceMode.h"
#include "services/FileDialogs.h"
#include "services/FileManagerRevealer.h"
#include "services/LaunchAtLoginController.h"
#include "services/LoginItemService.h"
#include "store/PromptStore.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Builds the settings screen as a column of cards and keeps the controls in step with the
// settings, the login item and the shortcut service. A control writes to its setting or service,
// and the show methods read the state back, so the screen tells what holds now and not what was
// clicked. Import asks for a file, then for a confirmation, and only then touches the store.
// Errors from file work and from the login item share one alert, which updateErrorAlert() opens,
// rewrites or hides.
constexpr int contentPadding = 16;
constexpr int cardSpacing = 14;
constexpr int toggleRowSpacing = 10;
constexpr int toggleSymbolWidth = 24;
constexpr int toggleTextSpacing = 2;
constexpr int toggleMinimumGap = 8;
constexpr int aboutRowSpacing = 10;
constexpr qreal aboutMarkSize = 32;

const QString errorAlertTitle = u"Unable to Complete the Operation"_s;
const QString importConfirmationTitle = u"Importing Replaces Current Prompts"_s;
const QString importConfirmationMessage
    = u"Export a backup first. The imported file's prompt order will be preserved."_s;

// A hairline that separates the rows of a card.
class CardDivider : public QWidget
{
public:
    CardDivider()
    {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), LanternTheme::separator(LanternTheme::colorScheme(this)));
    }

    void changeEvent(QEvent* event) override
    {
        // The colour is looked up at each paint, so a repaint is enough to follow a change of
        // scheme.
        if (event->type() == QEvent::PaletteChange)
            update();
        QWidget::changeEvent(event);
    }
};

// The label comes back without a parent; it gets one when the layout it is added to belongs to a
// widget.
QLabel* plainLabel(const QString& text, const QFont& font)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

// Matches the function type through which SymbolView asks for its tint. The scheme is ignored
// because the same azure serves both.
QColor azureTint(LanternColorScheme)
{
    return LanternColors::azure();
}

// A symbol, a title with its description below, room, and a switch.
QWidget* settingToggleRow(const QString& title, const QString& description, const QString& symbol,
                          SettingsSwitch* toggle)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(toggleRowSpacing);

    // Symbols differ in width, so each sits centred in a box of fixed width. The texts of all rows
    // then start at the same place, 24 + 10 = 34 pixels from the row's left edge.
    auto* symbolBox = new QWidget;
    symbolBox->setFixedWidth(toggleSymbolWidth);
    auto* symbolLayout = new QHBoxLayout(symbolBox);
    symbolLayout->setContentsMargins(0, 0, 0, 0);
    symbolLayout->addWidget(new SymbolView(symbol, 11, &azureTint), 0, Qt::AlignCenter);
    layout->addWidget(symbolBox, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(toggleTextSpacing);
    texts->addWidget(plainLabel(title, LanternFonts::system(11.5, QFont::Medium)));
    auto* detail = new FormLabel(description, LanternFonts::system(9.75), &LanternTheme::secondaryText);
    detail->setWordWrap(true);
    texts->addWidget(detail);
    layout->addLayout(texts, 1);

    // The texts stretch; between them and the switch stays at least this much room (plus the row's spacing).
    layout->addSpacing(toggleMinimumGap);
    // The title and description are separate labels beside the switch, so they are repeated here
    // for screen readers, which would otherwise meet a switch without a name.
    toggle->setAccessibleName(title);
    toggle->setAccessibleDescription(description);
    layout->addWidget(toggle, 0, Qt::AlignVCenter);
    return row;
}

// The look every alert of the app shares: the app's mark as the icon (as platform alerts show the application's
// icon), the title as a bold headline that is also the window title, and a floor on the width.
QMessageBox* makeAlert(QWidget* parent, const QString& title, const QString& objectName)
{
    // Enforced by an empty spacer of this width in a new last row of the box's grid, spanning all
    // its columns. Should the layout not be a grid, the floor is left out and the box still works.
    constexpr int minimumWidth = 320;
    auto* box = new QMessageBox(parent);
    box->setObjectName(objectName);
    AlertAppearance::apply(*box, title);
    // QMessageBox wraps at a width taken from the screen, which can break even the title on a small screen.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(minimumWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0,
                      1, grid->columnCount());
    return box;
}

// Messages come from the platform and from files: never let them be read as markup.
void setAlertMessage(QMessageBox* box, const QString& message)
{
    // This has to come first: QMessageBox creates the informative label only once it has a text,
    // so an earlier search would find nothing to switch to plain text.
    box->setInformativeText(message);
    if (auto* label = box->findChild<QLabel*>(u"qt_msgbox_informativelabel"_s))
        label->setTextFormat(Qt::PlainText);
}

// Position in allCases(), the order in which the picker's segments are built, so an index and a
// mode translate both ways; chooseAppearance() goes the other way. A mode that is not in the list
// would give the list's size, one past the last segment.
int indexOf(AppearanceMode mode)
{
    const auto modes = allCases();
    return static_cast<int>(std::find(modes.begin(), modes.end(), mode) - modes.begin());
}

} // namespace

// The settings and the login item service are read from m_services, not from the parameter, which
// has been moved from by then; m_services must therefore stay declared before those two members.
// The store and the settings must not be null, because the sections read both while they are
// built. The shortcut service may be null.
SettingsView::SettingsView(PromptStore* store, AppServices services, std::function<void()> onDone, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_services(std::move(services))
    , m_onDone(std::move(onDone))
    , m_settings(m_services.settings)
    , m_launchAtLogin(new LaunchAtLoginController(m_services.loginItems, this))
{
    setObjectName(u"settingsView"_s);

    auto* scaffold = new FormScaffold(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);

    scaffold->heading()->setText(u"Settings"_s);
    scaffold->caption()->setText(u"Appearance, behavior, and local data"_s);
    // The callback is called without a check here, by "Done" and by the keys below, so the caller
    // has to pass a real function.
    connect(scaffold->backButton(), &QAbstractButton::clicked, this, [this] { m_onDone(); });

    auto* cards = new QVBoxLayout(scaffold->content());
    cards->setContentsMargins(contentPadding, contentPadding, contentPadding, contentPadding);
    cards->setSpacing(cardSpacing);
    // The sections come before the connections and the show calls at the end, since those use the
    // picker, the switches, the recorder and the notes created here.
    cards->addWidget(buildAppearanceSection());
    cards->addWidget(buildBehaviorSection());
    cards->addWidget(buildDataSection());
    cards->addWidget(buildKeyboardSection());
    cards->addWidget(buildAboutSection());
    cards->addStretch(1);

    QHBoxLayout* footer = scaffold->actionBar();
    auto* quitButton = new FormButton(u"Quit Quillbox"_s, FormButton::Kind::destructive);
    quitButton->setObjectName(u"quitButton"_s);
    connect(quitButton, &QAbstractButton::clicked, this, &SettingsView::quit);
    auto* doneButton = new FormButton(u"Done"_s, FormButton::Kind::prominent);
    doneButton->setObjectName(u"doneButton"_s);
    connect(doneButton, &QAbstractButton::clicked, this, [this] { m_onDone(); });
    footer->addWidget(quitButton);
    footer->addStretch(1);
    footer->addWidget(doneButton);

    // Escape goes back. Return presses the button that has the focus (someone who tabbed to "Quit Quillbox" or to
    // a switch means that one), and is the default action ("Done") otherwise. Neither reaches into an open dialog,
    // which is a window of its own.
    for (const QKeyCombination keys :
         { QKeyCombination(Qt::Key_Return), QKeyCombination(Qt::Key_Enter), QKeyCombination(Qt::Key_Escape) }) {
        auto* shortcut = new QShortcut(QKeySequence(keys), this);
        // Active while the focus is on this screen or one of its children, so the keys work
        // without each control handling them.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        const bool escape = keys.key() == Qt::Key_Escape;
        connect(shortcut, &QShortcut::activated, this, [this, escape] {
            // With "Quit Quillbox" focused, Return clicks it and Escape still goes back. If the
            // focus is on something that is not a button, the cast gives null and Return means
            // "Done". A disabled button is passed over in the same way, since click() on it would
            // do nothing.
            auto* focused = qobject_cast<QAbstractButton*>(focusWidget());
            if (!escape && focused && focused->isEnabled() && isAncestorOf(focused))
                focused->click();
            else
                m_onDone();
        });
    }

    connect(m_settings, &AppSettings::appearanceModeChanged, this, &SettingsView::showAppearance);
    // setChecked() does not emit clicked(), the signal the switch's own handler listens to, so a
    // change from elsewhere moves the switch without writing the setting again.
    connect(m_settings, &AppSettings::closeAfterCopyChanged, m_closeAfterCopySwitch, &QAbstractButton::setChecked);
    connect(m_settings, &AppSettings::globalShortcutChanged, this, &SettingsView::showShortcut);
    if (m_services.globalShortcut)
        connect(m_services.globalShortcut, &GlobalShortcutService::statusChanged, this, &SettingsView::showShortcut);
    connect(m_launchAtLogin, &LaunchAtLoginController::statusChanged, this, &SettingsView::showLaunchAtLogin);
    connect(m_launchAtLogin, &LaunchAtLoginController::errorMessageChanged, this, &SettingsView::updateErrorAlert);
    // The store may go before this screen does. The slots that use it later check for null and
    // skip their work.
    connect(m_store, &QObject::destroyed, this, [this] { m_store = nullptr; });
    // The signals above only report later changes, so the first state is shown by hand.
    showAppearance();
    showLaunchAtLogin();
    showShortcut();
}

SettingsView::~SettingsView() = default;

// With the application version set to 1.4 this gives "Version 1.4"; with none set it gives
// "Version Development".
QString SettingsView::versionText()
{
    const QString version = QCoreApplication::applicationVersion();
    return u"Version "_s + (version.isEmpty() ? u"Development"_s : version);
}

QWidget* SettingsView::buildAppearanceSection()
{
    auto* card = new SettingsCard(u"Appearance"_s, u"circle.lefthalf.filled"_s, LanternColors::indigo());
    card->setObjectName(u"appearanceSection"_s);

    // Added in the order of allCases(), which indexOf() and chooseAppearance() rely on to match a
    // segment with its mode.
    QList<SegmentedPicker::Segment> segments;
    for (const AppearanceMode mode : allCases())
        segments.append({ title(mode), systemImage(mode) });
    m_appearancePicker = new SegmentedPicker(segments);
    m_appearancePicker->setObjectName(u"appearancePicker"_s);
    m_appearancePicker->setAccessibleName(u"Display mode"_s);
    connect(m_appearancePicker, &SegmentedPicker::activated, this, &SettingsView::chooseAppearance);
    card->contentLayout()->addWidget(m_appearancePicker);

    auto* note = new FormLabel(u"System follows your current desktop appearance automatically."_s,
                               LanternFonts::system(10.5), &LanternTheme::secondaryText);
    note->setSymbol(u"sparkles"_s);
    note->setWordWrap(true);
    card->contentLayout()->addWidget(note);
    return card;
}

QWidget* SettingsView::buildBehaviorSection()
{
    auto* card = new SettingsCard(u"Behavior"_s, u"switch.2"_s, LanternColors::azure());
    card->setObjectName(u"behaviorSection"_s);
    QVBoxLayout* content = card->contentLayout();

    m_launchAtLoginSwitch = new SettingsSwitch;
    m_launchAtLoginSwitch->setObjectName(u"launchAtLoginSwitch"_s);
    // Listens to clicked() and not toggled(): showLaunchAtLogin() calls setChecked(), which can
    // emit toggled() and would ask for the login item again.
    connect(m_launchAtLoginSwitch, &QAbstractButton::clicked, this, [this](bool on) {
        m_launchAtLogin->setEnabled(on);
        // The switch shows what the login item reports now, not what was asked for.
        showLaunchAtLogin();
    });
    content->addWidget(settingToggleRow(u"Launch at Login"_s, u"Keep Quillbox ready after you sign in."_s, u"power"_s,
                                        m_launchAtLoginSwitch));

    auto* approval = new FormLabel(u"Approval is required in your desktop's startup applications settings."_s,
                                   LanternFonts::system(10.5), &LanternTheme::orange);
    approval->setObjectName(u"approvalNote"_s);
    approval->setWordWrap(true);
    // Kept so that showLaunchAtLogin() can show the note only while approval is pending.
    m_approvalNote = approval;
    content->addWidget(approval);

    content->addWidget(new CardDivider);

    m_closeAfterCopySwitch = new SettingsSwitch;
    m_closeAfterCopySwitch->setObjectName(u"closeAfterCopySwitch"_s);
    m_closeAfterCopySwitch->setChecked(m_settings->closeAfterCopy());
    connect(m_closeAfterCopySwitch, &QAbstractButton::clicked, this, [this](bool on) {
        m_settings->setCloseAfterCopy(on);
        // The button has already flipped itself when this runs. Reading the setting back keeps the
        // two equal even if the new value was not taken over.
        m_closeAfterCopySwitch->setChecked(m_settings->closeAfterCopy());
    });
    content->addWidget(settingToggleRow(u"Close After Copying"_s, u"Return to your work as soon as copying succeeds."_s,
                                        u"rectangle.portrait.and.arrow.right"_s, m_closeAfterCopySwitch));
    return card;
}

QWidget* SettingsView::buildDataSection()
{
    auto* card = new SettingsCard(u"Data"_s, u"externaldrive"_s, LanternColors::violet());
    card->setObjectName(u"dataSection"_s);
    QVBoxLayout* content = card->contentLayout();

    auto* fileRow = new QHBoxLayout;
    fileRow->setContentsMargins(0, 0, 0, 0);
    auto* fileTexts = new QVBoxLayout;
    fileTexts->setContentsMargins(0, 0, 0, 0);
    fileTexts->setSpacing(2);
    fileTexts->addWidget(plainLabel(u"Local JSON"_s, LanternFonts::system(12, QFont::DemiBold)));
    // Read once, while the section is built, so the store has to exist at that point.
    const QString path = m_store->fileURL().toLocalFile();
    m_libraryPath = new LineLimitedLabel(path, LanternFonts::monospaced(9.5), &LanternTheme::tertiaryText, 2);
    m_libraryPath->setObjectName(u"libraryPathLabel"_s);
    // The label is limited to two lines and may cut a long path, so the tooltip carries it in
    // full.
    m_libraryPath->setToolTip(path);
    fileTexts->addWidget(m_libraryPath);
    // The texts take the room the button leaves; a long path wraps, then elides.
    fileRow->addLayout(fileTexts, 1);
    auto* showButton = new FormButton(u"Show in Files"_s, FormButton::Kind::bordered);
    showButton->setObjectName(u"showInFilesButton"_s);
    connect(showButton, &QAbstractButton::clicked, this, &SettingsView::showLibraryInFiles);
    fileRow->addWidget(showButton, 0, Qt::AlignVCenter);
    content->addLayout(fileRow);

    content->addWidget(new CardDivider);

    auto* backupRow = new QHBoxLayout;
    backupRow->setContentsMargins(0, 0, 0, 0);
    auto* importButton = new FormButton(u"Import…"_s, FormButton::Kind::bordered);
    importButton->setObjectName(u"importButton"_s);
    connect(importButton, &QAbstractButton::clicked, this, &SettingsView::chooseImportFile);
    auto* exportButton = new FormButton(u"Export…"_s, FormButton::Kind::bordered);
    exportButton->setObjectName(u"exportButton"_s);
    connect(exportButton, &QAbstractButton::clicked, this, &SettingsView::exportDocument);
    auto* local
        = new FormLabel(u"Stored only on this computer"_s, LanternFonts::system(10.5), &LanternTheme::secondaryText);
    local->setSymbol(u"lock"_s);
    backupRow->addWidget(importButton);
    backupRow->addWidget(exportButton);
    backupRow->addStretch(1);
    backupRow->addWidget(local, 0, Qt::AlignVCenter);
    content->addLayout(backupRow);
    return card;
}

QWidget* SettingsView::buildKeyboardSection()
{
    auto* card = new SettingsCard(u"Keyboard"_s, u"sparkles"_s, LanternColors::azure());
    card->setObjectName(u"keyboardSection"_s);
    QVBoxLayout* content = card->contentLayout();

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(toggleRowSpacing);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(toggleTextSpacing);
    texts->addWidget(plainLabel(u"Keyboard Shortcut"_s, LanternFonts::system(11.5, QFont::Medium)));
    auto* detail = new FormLabel(u"Shows or hides Quillbox from any application."_s, LanternFonts::system(9.75),
                                 &LanternTheme::secondaryText);
    detail->setWordWrap(true);
    texts->addWidget(detail);
    row->addLayout(texts, 1);
    m_shortcutRecorder = new ShortcutRecorder;
    m_shortcutRecorder->setObjectName(u"shortcutRecorder"_s);
    m_shortcutRecorder->setToolTip(u"Click, then type the new shortcut; Backspace removes it"_s);
    // The recorder only reports the keys and the setting holds them. The change comes back through
    // globalShortcutChanged to showShortcut(), which puts the stored keys on the recorder and
    // updates the status line.
    connect(m_shortcutRecorder, &ShortcutRecorder::recorded, this,
            [this](const QKeySequence& keys) { m_settings->setGlobalShortcut(keys); });
    row->addWidget(m_shortcutRecorder, 0, Qt::AlignVCenter);
    content->addLayout(row);

    // Empty for now: showShortcut() fills it at the end of the constructor and hides it whenever
    // there is nothing to say.
    auto* status = new FormLabel(QString(), LanternFonts::system(10.5), &LanternTheme::secondaryText);
    status->setObjectName(u"shortcutStatus"_s);
    status->setWordWrap(true);
    // The command in the text is there to be copied.
    status->label()->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_shortcutStatus = status;
    content->addWidget(status);
    return card;
}

// Depends only on its arguments and the fixed texts, and touches no widget. An empty result tells
// showShortcut() to hide the line. That is the case when the state is off although keys are
// requested; off without keys gives "No shortcut." and the command to bind instead.
QString SettingsView::shortcutStatusText(const GlobalShortcutService::Status& status, const QKeySequence& requested)
{
    using State = GlobalShortcutService::State;
    const QString command = u"You can also bind the command quillbox --toggle in your desktop's keyboard settings."_s;
    switch (status.state) {
    case State::off:
        return requested.isEmpty() ? u"No shortcut. "_s + command : QString();
    case State::binding:
        return u"Waiting for the desktop to set up the shortcut…"_s;
    case State::active:
        if (status.boundKeys.isEmpty())
            return u"Works in every application."_s;
        // The desktop may bind other keys than those requested. If Ctrl+Alt+P was asked for and
        // bound, the plain sentence is enough; if Meta+P was bound, the text names it. The
        // comparison is between texts, so the same keys spelled differently count as different.
        if (status.boundKeys == requested.toString(QKeySequence::NativeText))
            return u"Works in every application."_s;
        return u"Your desktop set it to %1."_s.arg(status.boundKeys);
    case State::failed:
    case State::unavailable:
        return status.message + u' ' + command;
    }
    // Reached only by a value outside the listed states. Without a default case in the switch,
    // compilers can warn when a new state is added and not handled.
    return QString();
}

void SettingsView::showShortcut()
{
    const QKeySequence requested = m_settings->globalShortcut();
    m_shortcutRecorder->setKeys(requested);
    // Without a shortcut service a default status stands in, so the same text rules apply and no
    // second path is needed.
    const GlobalShortcutService::Status status
        = m_services.globalShortcut ? m_services.globalShortcut->status() : GlobalShortcutService::Status();
    const QString text = shortcutStatusText(status, requested);
    m_shortcutStatus->setText(text);
    m_shortcutStatus->setVisible(!text.isEmpty());
}

QWidget* SettingsView::buildAboutSection()
{
    auto* card = new SettingsCard(u"About"_s, u"info.circle"_s, LanternColors::indigo());
    card->setObjectName(u"aboutSection"_s);
    QVBoxLayout* content = card->contentLayout();

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(aboutRowSpacing);
    // Not AppMarkView: its shadow effect cannot paint inside the card's own effect.
    row->addWidget(new CardAppMark(aboutMarkSize), 0, Qt::AlignVCenter);
    auto* names = new QVBoxLayout;
    names->setContentsMargins(0, 0, 0, 0);
    names->setSpacing(1);
    names->addWidget(plainLabel(u"Quillbox"_s, LanternFonts::system(12.5, QFont::DemiBold)));
    names->addWidget(
        new FormLabel(u"Fast prompts, right in the tray"_s, LanternFonts::system(10), &LanternTheme::secondaryText));
    row->addLayout(names);
    row->addStretch(1);
    auto* version = new FormLabel(versionText(), LanternFonts::body(), &LanternTheme::secondaryText);
    version->setObjectName(u"versionLabel"_s);
    row->addWidget(version, 0, Qt::AlignVCenter);
    content->addLayout(row);

    // The braces are the app's own template syntax, shown as written.
    auto* summary = new FormLabel(
        u"Native Qt, automatic {{variable}} detection, gesture-based ordering, and readable local backups."_s,
        LanternFonts::system(10.5), &LanternTheme::secondaryText);
    summary->setObjectName(u"featureSummary"_s);
    summary->setWordWrap(true);
    content->addWidget(summary);
    return card;
}

void SettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The login item may have been changed in the desktop's settings while this screen was away.
    m_launchAtLogin->refreshStatus();
}

void SettingsView::chooseAppearance(int index)
{
    const auto modes = allCases();
    // Checked before the cast to an unsigned size below, where -1 would turn into a huge index.
    if (index < 0 || index >= static_cast<int>(modes.size()))
        return;
    const AppearanceMode mode = modes[static_cast<std::size_t>(index)];
    // Stored first, then applied; the root view also applies on the change, which is harmless.
    m_settings->setAppearanceMode(mode);
    AppAppearanceController::applyTo(window(), mode);
    // Sets the picker from the stored mode, so it is right even when the setting did not change
    // and sent no signal.
    showAppearance();
}

void SettingsView::showAppearance()
{
    m_appearancePicker->setCurrentIndex(indexOf(m_settings->appearanceMode()));
}

void SettingsView::showLaunchAtLogin()
{
    const LoginItemStatus status = m_launchAtLogin->status();
    // Only `enabled` counts as on. While approval is pending the switch therefore stays off and
    // the note below it says why.
    m_launchAtLoginSwitch->setChecked(status == LoginItemStatus::enabled);
    m_approvalNote->setVisible(status == LoginItemStatus::requiresApproval);
}

void SettingsView::showLibraryInFiles()
{
    if (!m_store)
        return;
    // The file manager shows what is on disk: write any unsaved change first.
    m_store->flush();
    m_services.revealer->reveal(m_store->fileURL().toLocalFile());
}

void SettingsView::chooseImportFile()
{
    // Turns null if the screen is deleted while the dialog runs its own event loop. After the
    // dialog returns, `self` has to be tested before any member is touched, because `this` may be
    // gone.
    const QPointer<SettingsView> self(this);
    const std::optional<QString> chosen = m_services.fileDialogs->chooseImportFile(this);
    // The dialog runs modally; the screen may have been taken down meanwhile (the window hid).
    if (!self || !chosen)
        return;
    // Only remembered here; the file is not read until the confirmation is accepted.
    m_pendingImportPath = chosen;
    showImportConfirmation();
}

void SettingsView::showImportConfirmation()
{
    // Built at the first import and reused afterwards, so its buttons exist and `finished` is
    // connected just once.
    if (!m_importConfirmation) {
        // The title is also the dialog's headline, so it shows wherever the desktop puts (or hides) window titles.
        QMessageBox* box = makeAlert(this, importConfirmationTitle, u"importConfirmation"_s);
        setAlertMessage(box, importConfirmationMessage);
        m_importAndReplaceButton = box->addButton(u"Import and Replace"_s, QMessageBox::DestructiveRole);
        QPushButton* cancel = box->addButton(u"Cancel"_s, QMessageBox::RejectRole);
        box->setEscapeButton(cancel);
        // Replacing the library is not what Return should do by accident.
        box->setDefaultButton(cancel);
        connect(box, &QDialog::finished, this, &SettingsView::importConfirmationFinished);
        m_importConfirmation = box;
    }
    // open() returns at once, unlike exec(). The answer arrives later in
    // importConfirmationFinished(), which is why the chosen path is kept in a member.
    m_importConfirmation->open();
    // The dialog hands focus to its first button, and a focused button takes Return: keep it on Cancel.
    m_importConfirmation->defaultButton()->setFocus(Qt::OtherFocusReason);
}

void SettingsView::importConfirmationFinished()
{
    // Asks which button was clicked, since the result code of a box with custom buttons does not
    // name one. Escape counts as "Cancel", the box's escape button. Any answer but the destructive
    // one forgets the path, so nothing is left for a later import to pick up.
    if (m_importConfirmation->clickedButton() == m_importAndReplaceButton)
        performImport();
    else
        m_pendingImportPath.reset();
}

void SettingsView::performImport()
{
    if (!m_pendingImportPath || !m_store)
        return;
    // Reads only the file the user chose; on failure the library stays as it is.
    const SaveResult failure = m_store->importPrompts(*m_pendingImportPath);
    // Cleared only after the store has used it, and on failure too, so another try starts with
    // choosing a file again.
    m_pendingImportPath.reset();
    // A SaveResult holds an error when the work failed and nothing when it succeeded, so true
    // means failure here.
    if (failure)
        setLocalError(failure->errorDescription());
}

void SettingsView::exportDocument()
{
    // The same guard as in chooseImportFile(). The store is also tested after the dialog and not
    // before, because it can be destroyed while the dialog is open.
    const QPointer<SettingsView> self(this);
    const std::optional<QString> location = m_services.fileDialogs->chooseExportLocation(this);
    // Cancelled: nothing is written and nothing is flushed.
    if (!self || !location || !m_store)
        return;
    if (const SaveResult failure = m_store->exportPrompts(*location))
        setLocalError(failure->errorDescription());
}

void SettingsView::quit()
{
    // Unsaved changes are written before either way of quitting starts.
    if (m_store)
        m_store->flush();
    // A quit function handed in with the services takes the place of Qt's own, which serves when
    // none was given.
    if (m_services.quitApplication)
        m_services.quitApplication();
    else
        QCoreApplication::quit();
}

// Takes a new message or none. Passing none closes the alert, unless the login item still has an
// error to show.
void SettingsView::setLocalError(std::optional<QString> message)
{
    m_localError = std::move(message);
    updateErrorAlert();
}

QString SettingsView::errorAlertMessage() const
{
    // An error from import or export goes before one from the login item. If both are set, only
    // the first is shown, and "OK" clears the two together.
    if (m_localError)
        return *m_localError;
    if (const std::optional<QString> loginError = m_launchAtLogin->errorMessage())
        return *loginError;
    // updateErrorAlert() returns early when there is no error, so it does not get this far; the
    // text covers a direct call.
    return u"Unknown error"_s;
}

// Null until the first error. The box is kept after it closes, so a pointer here does not mean
// that an alert is up; isShowingErrorAlert() tells that.
QMessageBox* SettingsView::errorAlert() const
{
    return m_errorAlert;
}

QMessageBox* SettingsView::importConfirmation() const
{
    return m_importConfirmation;
}

bool SettingsView::isShowingErrorAlert() const
{
    return m_errorAlert && m_errorAlert->isVisible();
}

bool SettingsView::isShowingImportConfirmation() const
{
    return m_importConfirmation && m_importConfirmation->isVisible();
}

void SettingsView::updateErrorAlert()
{
    const bool hasError = m_localError || m_launchAtLogin->errorMessage();
    if (!hasError) {
        // hide() does not emit finished(), so taking the alert down here does not run
        // dismissErrorAlert().
        if (isShowingErrorAlert())
            m_errorAlert->hide();
        return;
    }
    if (!m_errorAlert) {
        QMessageBox* box = makeAlert(this, errorAlertTitle, u"errorAlert"_s);
        // The reject role also makes this the button for Escape, so each way of closing the box
        // ends in dismissErrorAlert().
        QPushButton* ok = box->addButton(u"OK"_s, QMessageBox::RejectRole);
        box->setEscapeButton(ok);
        box->setDefaultButton(ok);
        connect(box, &QDialog::finished, this, &SettingsView::dismissErrorAlert);
        m_errorAlert = box;
    }
    // The newest text wins while the alert is up.
    setAlertMessage(m_errorAlert, errorAlertMessage());
    // An alert that is already up only gets its text replaced and is not opened a second time.
    if (!m_errorAlert->isVisible())
        m_errorAlert->open();
}

void SettingsView::dismissErrorAlert()
{
    // "OK" clears both kinds of error.
    m_localError.reset();
    // This must come after the local error is reset. A change of the controller's message runs
    // updateErrorAlert(), which would open the alert again if the local error were still set.
    m_launchAtLogin->clearErrorMessage();
}
