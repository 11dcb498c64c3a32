// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LibraryView.h"

#include "DeleteConfirmationOverlay.h"
#include "LibraryEmptyState.h"
#include "LibraryFooter.h"
#include "LibrarySearchField.h"
#include "PromptListModel.h"
#include "PromptListView.h"
#include "design/AppMarkView.h"
#include "design/LanternChromeBackground.h"
#include "design/LanternColors.h"
#include "design/LanternFonts.h"
#include "design/LanternIconButton.h"
#include "design/LanternTheme.h"
#include "store/PromptStore.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QShortcut>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The hairline between header and list: azure fading out towards both sides.
class GradientDivider : public QWidget
{
public:
    explicit GradientDivider(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
        // Decoration only: the mouse passes through to whatever lies beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QLinearGradient fill(QPointF(0, 0), QPointF(width(), 0));
        // The ends are the same azure at zero alpha, so only the opacity changes along the line: 0
        // at the edges, 0.12 a quarter of the way in, 0.24 in the middle.
        QColor clear = LanternColors::azure();
        clear.setAlpha(0);
        fill.setColorAt(0, clear);
        fill.setColorAt(0.5, LanternColors::withOpacity(LanternColors::azure(), 0.24));
        fill.setColorAt(1, clear);
        painter.fillRect(rect(), fill);
    }
};

} // namespace

// Creates the children, lays them out, connects them and only then brings them in line with the
// model and the colour scheme. Each callback is tested before it is called, so a caller may leave
// some of them empty; the matching action then does nothing here.
LibraryView::LibraryView(PromptStore* store, AppearanceMode appearanceMode, Callbacks callbacks, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_appearanceMode(appearanceMode)
    , m_callbacks(std::move(callbacks))
    , m_model(new PromptListModel(store, this))
{
    setObjectName(u"libraryView"_s);
    // Created top to bottom, so the focus chain runs as the screen reads: toolbar, search, list.
    QWidget* header = buildHeader();
    m_list = new PromptListView(store, this);
    m_list->setModel(m_model);
    m_emptyState = new LibraryEmptyState(this);
    // Created without a parent; addLayout() below hands it to the column, which then owns it.
    m_content = new QStackedLayout;
    m_footer = new LibraryFooter(this);
    m_overlay = new DeleteConfirmationOverlay(this);

    m_content->addWidget(m_list);
    m_content->addWidget(m_emptyState);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(new GradientDivider(this));
    column->addLayout(m_content, 1);
    column->addWidget(m_footer);

    // Each pair starts with the widget the previous pair ended on. setTabOrder() moves the second
    // widget behind the first, so the calls have to stay in this order to form one chain.
    setTabOrder(m_appearanceButton, m_settingsButton);
    setTabOrder(m_settingsButton, m_newButton);
    setTabOrder(m_newButton, m_search->lineEdit());
    setTabOrder(m_search->lineEdit(), m_list);

    auto* newPrompt = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this);
    // Works wherever the focus is within the window, the search field included.
    newPrompt->setContext(Qt::WindowShortcut);
    connect(newPrompt, &QShortcut::activated, this, [this] {
        if (m_callbacks.onAdd)
            m_callbacks.onAdd();
    });

    // The search field already filters this edit for focus changes. Qt asks the filter installed
    // last first, so this one sees each event earlier and has to let through whatever it does not
    // use.
    m_search->lineEdit()->installEventFilter(this);
    connect(m_search, &LibrarySearchField::textChanged, this, &LibraryView::searchTextChanged);
    // Prompts can come and go without a search, so each change in the number of rows chooses again
    // between list and empty state.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &LibraryView::updateContent);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &LibraryView::updateContent);
    connect(m_model, &QAbstractItemModel::modelReset, this, &LibraryView::updateContent);

    connect(m_list, &PromptListView::promptActivated, this, [this](const PromptSnippet& prompt) {
        if (m_callbacks.onSelect)
            m_callbacks.onSelect(prompt);
    });
    connect(m_list, &PromptListView::editRequested, this, [this](const QUuid& id) {
        if (m_callbacks.onEdit)
            m_callbacks.onEdit(id);
    });
    connect(m_list, &PromptListView::deleteRequested, this, &LibraryView::requestDeletion);
    connect(m_overlay, &DeleteConfirmationOverlay::dismissRequested, this, &LibraryView::dismissDeleteConfirmation);
    connect(m_overlay, &DeleteConfirmationOverlay::confirmRequested, this, &LibraryView::confirmDeletion);

    // The model may have rows already, and no signal reports them, so the first state is set
    // directly.
    updateContent();
    updateAppearanceButton();
}

LibraryView::~LibraryView() = default;

// Besides returning the header, this sets the three button members and m_search, which the
// constructor uses for the tab order and the connections; it therefore has to run before those.
QWidget* LibraryView::buildHeader()
{
    // Everything in the header is a direct child of the chrome background, so the mark's and the search card's
    // shadows may spread over the header's margins.
    auto* header = new LanternChromeBackground(this);
    header->setObjectName(u"libraryHeader"_s);

    auto* mark = new AppMarkView(38, header);
    auto* title = new QLabel(u"Quillbox"_s, header);
    title->setObjectName(u"libraryTitle"_s);
    title->setFont(LanternFonts::rounded(16, QFont::Bold));
    // As tall as the mark beside it, so the two line up.
    title->setFixedHeight(38);
    title->setTextFormat(Qt::PlainText);

    // The symbol is only a starting value and no tooltip is set: updateAppearanceButton() supplies
    // both at the end of the constructor.
    m_appearanceButton = new LanternIconButton(u"sun.max.fill"_s, u"Toggle appearance"_s, header);
    m_appearanceButton->setObjectName(u"appearanceToggle"_s);
    m_settingsButton = new LanternIconButton(u"gearshape"_s, u"Settings"_s, header);
    m_settingsButton->setObjectName(u"settingsButton"_s);
    m_settingsButton->setToolTip(u"Settings"_s);
    m_newButton = new LanternIconButton(u"plus"_s, u"New Prompt"_s, header);
    m_newButton->setObjectName(u"newPromptButton"_s);
    m_newButton->setToolTip(u"New Prompt"_s);

    connect(m_appearanceButton, &QAbstractButton::clicked, this, [this] {
        if (m_callbacks.onCycleAppearance)
            m_callbacks.onCycleAppearance();
    });
    connect(m_settingsButton, &QAbstractButton::clicked, this, [this] {
        if (m_callbacks.onOpenSettings)
            m_callbacks.onOpenSettings();
    });
    connect(m_newButton, &QAbstractButton::clicked, this, [this] {
        if (m_callbacks.onAdd)
            m_callbacks.onAdd();
    });

    auto* toolbar = new QHBoxLayout;
    // The bottom margin of 12 is the whole gap above the search field, as the search row has no
    // top margin and the stack no spacing.
    toolbar->setContentsMargins(14, 13, 14, 12);
    toolbar->setSpacing(9);
    toolbar->addWidget(mark, 0, Qt::AlignVCenter);
    toolbar->addWidget(title, 0, Qt::AlignVCenter);
    toolbar->addStretch(1);
    toolbar->addWidget(m_appearanceButton, 0, Qt::AlignVCenter);
    toolbar->addWidget(m_settingsButton, 0, Qt::AlignVCenter);
    toolbar->addWidget(m_newButton, 0, Qt::AlignVCenter);

    m_search = new LibrarySearchField(header);
    auto* search = new QHBoxLayout;
    search->setContentsMargins(14, 0, 14, 12);
    search->addWidget(m_search);

    auto* stack = new QVBoxLayout(header);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addLayout(toolbar);
    stack->addLayout(search);
    return header;
}

// The mode itself only appears in the tooltip. The symbol follows the scheme in effect, and a
// change of that arrives separately, through changeEvent().
void LibraryView::setAppearanceMode(AppearanceMode mode)
{
    m_appearanceMode = mode;
    updateAppearanceButton();
}

void LibraryView::updateAppearanceButton()
{
    // The scheme in effect and the chosen setting are separate values, so the tooltip names both:
    // in a dark scheme it begins "Currently using dark appearance" and gives the setting's title
    // in brackets.
    const bool dark = LanternTheme::colorScheme(this) == LanternColorScheme::dark;
    m_appearanceButton->setSymbol(dark ? u"moon.stars.fill"_s : u"sun.max.fill"_s);
    m_appearanceButton->setToolTip(u"Currently using "_s + (dark ? u"dark"_s : u"light"_s) + u" appearance (setting: "_s
                                   + title(m_appearanceMode) + u"). Click to toggle."_s);
}

void LibraryView::searchTextChanged(const QString& text)
{
    m_model->setSearchText(text);
    // Called directly because a new query need not change any rows: in an empty library there are
    // none to remove, yet the empty state still has to change its wording.
    updateContent();
}

// Works everything out afresh from the model, so it may run several times for one change without
// harm. With no query and three rows it shows the list with reordering on; with a query and no
// rows it shows the empty state's "No matches" with reordering off.
void LibraryView::updateContent()
{
    // The model's query decides, not the field's text, which is reported exactly as typed and can
    // differ from it.
    const bool queryActive = !m_model->query().isEmpty();
    m_list->setReorderingEnabled(!queryActive);
    m_footer->setReorderingEnabled(!queryActive);
    m_emptyState->setQueryActive(queryActive);
    // The cast gives both branches of the conditional one type, QWidget*.
    m_content->setCurrentWidget(m_model->rowCount() > 0 ? static_cast<QWidget*>(m_list) : m_emptyState);
}

bool LibraryView::isShowingList() const
{
    return m_content->currentWidget() == m_list;
}

void LibraryView::requestDeletion(const PromptSnippet& prompt)
{
    // A copy: the dialog keeps showing the title as it was when the button was pressed.
    m_pendingDeletion = prompt;
    // Nothing is deleted yet: the prompt stays pending until the overlay reports a confirmation or
    // a dismissal.
    m_overlay->present(prompt);
}

void LibraryView::dismissDeleteConfirmation()
{
    // Forgotten before the overlay goes, so a confirmation that arrives later finds nothing to
    // delete.
    m_pendingDeletion.reset();
    m_overlay->dismiss();
}

void LibraryView::confirmDeletion()
{
    // Without a pending prompt there is no identifier to read, so a repeated confirmation ends
    // here.
    if (!m_pendingDeletion)
        return;
    // Copied out first, because dismissing empties m_pendingDeletion.
    const QUuid id = m_pendingDeletion->id;
    // The dialog is gone before the deletion runs.
    dismissDeleteConfirmation();
    if (m_callbacks.onDelete)
        m_callbacks.onDelete(id);
}

// Readies the screen for a new search without dropping the old one: the text stays and keeps
// filtering, but is selected, so the first character typed replaces it.
void LibraryView::prepareForTyping()
{
    m_list->clearKeyboardSelection();
    QLineEdit* field = m_search->lineEdit();
    field->selectAll();
    field->setFocus(Qt::ShortcutFocusReason);
}

bool LibraryView::eventFilter(QObject* watched, QEvent* event)
{
    // The search field's own keys stay its own (Left, Right, Home, End move the text cursor); Up, Down and Return,
    // which a one-line field has no use for, work the list.
    if (watched == m_search->lineEdit() && event->type() == QEvent::KeyPress && isShowingList()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Qt sets the keypad modifier for keys on the number pad and, on macOS, for the arrow keys
        // too. Left in, it would make those keys look modified and they would not reach the list.
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
            m_list->moveKeyboardSelection(key->key() == Qt::Key_Down ? 1 : -1);
            // The key is used up here whether or not the selection could move.
            return true;
        }
        // The list's answer decides: false lets the key go on to the field.
        if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
            return m_list->activateKeyboardSelection();
    }
    return QWidget::eventFilter(watched, event);
}

void LibraryView::keyPressEvent(QKeyEvent* event)
{
    // Reached by an Escape that nothing on the screen took (the delete confirmation takes its own).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_callbacks.onDismiss) {
        event->accept();
        m_callbacks.onDismiss();
        return;
    }
    // The base class ignores the key, so it travels on to the parent widget; an Escape takes this
    // way too when there is no onDismiss.
    QWidget::keyPressEvent(event);
}

void LibraryView::showEvent(QShowEvent* event)
{
    // The window remembers a focus widget even while it is inactive, so a field focused earlier,
    // for instance by prepareForTyping(), passes the test below and keeps its focus.
    QWidget::showEvent(event);
    // A fresh screen opens with nothing focused: the screen itself holds the focus (nothing is outlined, Tab
    // starts at the toolbar) rather than whichever control the window would pick on activation.
    if (!window()->focusWidget())
        setFocus(Qt::OtherFocusReason);
}

void LibraryView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The overlay belongs to no layout, so it covers the whole view only because its geometry is
    // renewed here at every resize.
    m_overlay->setGeometry(rect());
}

void LibraryView::changeEvent(QEvent* event)
{
    // A change of colour scheme arrives as a palette change, and the button's symbol and tooltip
    // both depend on the scheme.
    if (event->type() == QEvent::PaletteChange)
        updateAppearanceButton();
    QWidget::changeEvent(event);
}
