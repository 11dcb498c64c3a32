// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "VariableFillView.h"

#include "FormScaffold.h"
#include "design/FormButton.h"
#include "design/FormLabel.h"
#include "design/FormTextField.h"
#include "design/LanternCard.h"
#include "design/LanternColors.h"
#include "design/LanternFonts.h"
#include "design/LanternIconButton.h"
#include "model/PromptTemplate.h"
#include "model/TextTrimming.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QShortcut>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int formPadding = 16;
constexpr int sectionSpacing = 18;
constexpr int fieldsSpacing = 11;
constexpr int fieldNameSpacing = 6;
constexpr int previewSpacing = 8;
constexpr int previewInset = 12;
constexpr int previewMinimumHeight = 120;
// Beyond this the preview scrolls inside its card instead of growing with its text.
constexpr int previewMaximumHeight = 320;

FormLabel* sectionLabel(const QString& text, const QString& symbol)
{
    auto* label = new FormLabel(text, LanternFonts::system(12, QFont::DemiBold), &LanternTheme::secondaryText);
    label->setSymbol(symbol);
    return label;
}

// Preview texts longer than this are laid out lazily (LazyTextLayout); shorter ones by Qt's own document layout.
constexpr qsizetype lazyLayoutThreshold = 64 * 1024;
// In a lazily laid out preview, consecutive lines share one text block (a paragraph of the document) until it holds
// this many characters; a block is what is laid out at once. The lines inside a block end in line separators.
constexpr qsizetype lazyBlockCharacters = 4 * 1024;
// More changed placeholders than this in one update and the preview takes the whole text anew.
constexpr qsizetype maximumPieceEdits = 256;

// The height Qt's document layout gives a line of plain text: its ascent, descent and leading, rounded up.
qreal lineAdvance(const QTextLine& line)
{
    return qCeil(line.ascent() + line.descent() + qMax<qreal>(0, line.leading()));
}

// A document layout for long plain text in a QTextEdit that lays out only the blocks it is asked about: those
// painted, hit by the mouse, or whose place the cursor needs. Until a block is laid out its height is an estimate
// from its characters and the font's average advance; the document's height is the sum. Lines sit and advance
// exactly as in Qt's document layout (no frames, tables, floats or margins: the preview has none).
class LazyTextLayout : public QAbstractTextDocumentLayout
{
public:
    explicit LazyTextLayout(QTextDocument* document)
        : QAbstractTextDocumentLayout(document)
    {
    }

    void draw(QPainter* painter, const PaintContext& context) override
    {
        syncWidth();
        const QRectF clip = context.clip.isValid() ? context.clip : QRectF(QPointF(0, 0), documentSize());
        const int cursorWidth = property("cursorWidth").isValid() ? property("cursorWidth").toInt() : 1;
        for (QTextBlock block = blockAt(clip.top()); block.isValid(); block = block.next()) {
            QTextLayout* layout = laidOut(block);
            if (layout->position().y() > clip.bottom()) {
                break;
            }
            drawBlock(painter, context, block, layout, clip, cursorWidth);
        }
        emitSizeIfChanged();
    }

    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override
    {
        syncWidth();
        const QTextBlock block = blockAt(point.y());
        if (!block.isValid()) {
            return -1;
        }
        const QTextLayout* layout = laidOut(block);
        const QPointF local = point - layout->position();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            if (local.y() >= line.y() + lineAdvance(line) && i + 1 < layout->lineCount()) {
                continue;
            }
            if (accuracy == Qt::ExactHit
                && (local.y() < line.y() || local.y() >= line.y() + lineAdvance(line) || local.x() < line.x()
                    || local.x() >= line.x() + line.naturalTextWidth())) {
                return -1;
            }
            return block.position() + line.xToCursor(local.x());
        }
        return accuracy == Qt::ExactHit ? -1 : block.position();
    }

    int pageCount() const override { return 1; }

    QSizeF documentSize() const override
    {
        syncWidth();
        return { qMax<qreal>(0, m_width), totalHeight() };
    }

    QRectF frameBoundingRect(QTextFrame*) const override { return { QPointF(0, 0), documentSize() }; }

    QRectF blockBoundingRect(const QTextBlock& block) const override
    {
        if (!block.isValid()) {
            return {};
        }
        syncWidth();
        const QTextLayout* layout = laidOut(block);
        return { layout->position(), QSizeF(qMax<qreal>(0, m_width), m_heights.at(size_t(block.blockNumber()))) };
    }

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override
    {
        Q_UNUSED(charsRemoved);
        QTextDocument* doc = document();
        const int blockCount = doc->blockCount();
        const qreal width = pageWidth();
        if (width != m_width || m_heights.empty()) {
            m_width = width;
            resetAll();
        } else {
            const int last = doc->characterCount() - 1;
            const int first = doc->findBlock(qBound(0, from, last)).blockNumber();
            const int end = doc->findBlock(qBound(0, from + charsAdded, last)).blockNumber() + 1;
            const qsizetype oldEnd = qsizetype(end) + qsizetype(m_heights.size()) - blockCount;
            if (first < 0 || end <= first || oldEnd < first || oldEnd > qsizetype(m_heights.size())) {
                resetAll();
            } else {
                m_heights.erase(m_heights.begin() + first, m_heights.begin() + oldEnd);
                m_exact.erase(m_exact.begin() + first, m_exact.begin() + oldEnd);
                m_heights.insert(m_heights.begin() + first, size_t(end - first), 0);
                m_exact.insert(m_exact.begin() + first, size_t(end - first), false);
                QTextBlock block = doc->findBlockByNumber(first);
                for (int n = first; n < end && block.isValid(); ++n, block = block.next()) {
                    m_heights[size_t(n)] = estimatedHeight(block);
                }
                invalidateTopsFrom(first);
            }
        }
        emit update(QRectF(0, 0, 1e9, 1e9));
        m_reportedSize = documentSize();
        emit documentSizeChanged(m_reportedSize);
    }

private:
    qreal pageWidth() const
    {
        const qreal width = document()->pageSize().width();
        return width < 0 ? -1 : width;
    }

    // QTextEdit sets the page width before laying out; a resize comes as a change of the whole document.
    void syncWidth() const
    {
        if (pageWidth() != m_width || qsizetype(m_heights.size()) != document()->blockCount()) {
            m_width = pageWidth();
            resetAll();
        }
    }

    void resetAll() const
    {
        QTextDocument* doc = document();
        const QFontMetricsF metrics(doc->defaultFont());
        m_lineHeight = qCeil(metrics.ascent() + metrics.descent() + qMax<qreal>(0, metrics.leading()));
        m_advance = qMax<qreal>(1, metrics.averageCharWidth());
        const auto count = size_t(doc->blockCount());
        m_heights.assign(count, 0);
        m_exact.assign(count, false);
        size_t n = 0;
        for (QTextBlock block = doc->begin(); block.isValid() && n < count; block = block.next(), ++n) {
            m_heights[n] = estimatedHeight(block);
        }
        invalidateTopsFrom(0);
    }

    // Lines of the block's text (split at line separators), each wrapped as if every character had the average
    // advance.
    qreal estimatedHeight(const QTextBlock& block) const
    {
        const QString text = block.text();
        const qreal perLine = m_width > 0 ? qMax<qreal>(1, std::floor(m_width / m_advance)) : 0;
        qsizetype lines = 0;
        qsizetype lineStart = 0;
        const auto addLine = [&](qsizetype length) {
            lines += perLine > 0 ? qMax<qsizetype>(1, qsizetype(std::ceil(qreal(length) / perLine))) : 1;
        };
        const QChar* data = text.constData();
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (data[i] == QChar::LineSeparator) {
                addLine(i - lineStart);
                lineStart = i + 1;
            }
        }
        addLine(text.size() - lineStart);
        return qreal(lines) * m_lineHeight;
    }

    void invalidateTopsFrom(qsizetype index) const
    {
        m_validTops = qMin(m_validTops, index);
        m_tops.resize(m_heights.size() + 1);
    }

    // The top of every block up to `index` (and one past the last: the document's height).
    void ensureTops(qsizetype index) const
    {
        m_tops.resize(m_heights.size() + 1);
        index = qMin(index, qsizetype(m_heights.size()));
        if (m_validTops == 0) {
            m_tops[0] = 0;
            m_validTops = 1;
        }
        for (qsizetype i = m_validTops; i <= index; ++i) {
            m_tops[size_t(i)] = m_tops[size_t(i - 1)] + m_heights[size_t(i - 1)];
        }
        m_validTops = qMax(m_validTops, index + 1);
    }

    qreal topOf(int blockNumber) const
    {
        ensureTops(blockNumber);
        return m_tops[size_t(blockNumber)];
    }

    qreal totalHeight() const
    {
        ensureTops(qsizetype(m_heights.size()));
        return m_tops[m_heights.size()];
    }

    // The block at height y: the first for y above the text, the last for y below it.
    QTextBlock blockAt(qreal y) const
    {
        if (m_heights.empty()) {
            return {};
        }
        ensureTops(qsizetype(m_heights.size()));
        const auto after = std::upper_bound(m_tops.cbegin() + 1, m_tops.cend(), y);
        const qsizetype number
            = qBound(qsizetype(0), qsizetype(after - m_tops.cbegin()) - 1, qsizetype(m_heights.size()) - 1);
        return document()->findBlockByNumber(int(number));
    }

    // The block's layout, laid out at the page width and placed at the block's top.
    QTextLayout* laidOut(const QTextBlock& block) const
    {
        const auto number = size_t(block.blockNumber());
        QTextLayout* layout = block.layout();
        if (!m_exact.at(number) || layout->lineCount() == 0) {
            const qreal height = layoutBlock(block, layout);
            m_exact[number] = true;
            if (height != m_heights[number]) {
                m_heights[number] = height;
                m_validTops = qMin(m_validTops, qsizetype(number) + 1);
            }
        }
        layout->setPosition(QPointF(0, topOf(int(number))));
        return layout;
    }

    // As Qt's document layout lays out a block of plain text.
    qreal layoutBlock(const QTextBlock& block, QTextLayout* layout) const
    {
        const QTextBlockFormat format = block.blockFormat();
        QTextOption option = document()->defaultTextOption();
        const Qt::LayoutDirection direction = format.layoutDirection();
        option.setTextDirection(direction);
        option.setAlignment(QStyle::visualAlignment(direction, format.alignment()));
        option.setUseDesignMetrics(document()->useDesignMetrics());
        if (m_width < 0 || format.nonBreakableLines()) {
            option.setWrapMode(QTextOption::ManualWrap);
        }
        layout->setTextOption(option);
        layout->beginLayout();
        qreal y = 0;
        while (true) {
            QTextLine line = layout->createLine();
            if (!line.isValid()) {
                break;
            }
            line.setLeadingIncluded(true);
            line.setLineWidth(qMax<qreal>(0, m_width));
            line.setPosition(QPointF(0, y));
            y += lineAdvance(line);
        }
        layout->endLayout();
        return y;
    }

    void drawBlock(QPainter* painter, const PaintContext& context, const QTextBlock& block, QTextLayout* layout,
                   const QRectF& clip, int cursorWidth) const
    {
        const int position = block.position();
        const int length = block.length();
        QList<QTextLayout::FormatRange> selections;
        for (const Selection& selection : context.selections) {
            const int start = selection.cursor.selectionStart() - position;
            const int end = selection.cursor.selectionEnd() - position;
            if (start < length && end > 0 && end > start) {
                selections.append({ start, end - start, selection.format });
            }
        }
        painter->save();
        painter->setPen(context.palette.color(QPalette::Text));
        layout->draw(painter, QPointF(0, 0), selections, clip);
        drawSelectedLineEnds(painter, block, layout, selections);
        if (context.cursorPosition >= position && context.cursorPosition < position + length) {
            layout->drawCursor(painter, QPointF(0, 0), context.cursorPosition - position, cursorWidth);
        }
        painter->restore();
    }

    // Qt marks a selected paragraph end with a narrow block after its last line; here several lines share a block
    // (they end in line separators), and their ends are marked the same way.
    static void drawSelectedLineEnds(QPainter* painter, const QTextBlock& block, const QTextLayout* layout,
                                     const QList<QTextLayout::FormatRange>& selections)
    {
        if (selections.isEmpty()) {
            return;
        }
        const QString text = block.text();
        for (int i = 0; i + 1 < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const int end = line.textStart() + line.textLength() - 1;
            if (end < 0 || end >= text.size() || text.at(end) != QChar::LineSeparator) {
                continue;
            }
            for (const QTextLayout::FormatRange& selection : selections) {
                if (selection.start <= end && selection.start + selection.length > end) {
                    // At a paragraph's end its trailing spaces count as text; here they lie before the separator.
                    QRectF lineRect = line.naturalTextRect().translated(layout->position());
                    lineRect.setBottom(qCeil(lineRect.bottom()));
                    const qreal spacesEnd = layout->position().x() + line.cursorToX(end);
                    const qreal right = qMax(lineRect.right(), spacesEnd) + lineRect.height() / 4;
                    painter->fillRect(
                        QRectF(lineRect.right(), lineRect.top(), right - lineRect.right(), lineRect.height()),
                        selection.format.background());
                }
            }
        }
    }

    void emitSizeIfChanged()
    {
        const QSizeF size = documentSize();
        if (size != m_reportedSize) {
            m_reportedSize = size;
            // Not from inside a paint: the scroll bars it moves would scroll the viewport being painted.
            QMetaObject::invokeMethod(
                this, [this] { emit documentSizeChanged(documentSize()); }, Qt::QueuedConnection);
        }
    }

    // The page width the blocks are laid out at, and the font's numbers the estimates use.
    mutable qreal m_width = -2;
    mutable qreal m_lineHeight = 1;
    mutable qreal m_advance = 1;
    QSizeF m_reportedSize;
    // Per block: its height (laid out, or estimated) and whether it is laid out at the current width.
    mutable std::vector<qreal> m_heights;
    mutable std::vector<bool> m_exact;
    // m_tops[i] is the top of block i; the first m_validTops entries are up to date.
    mutable std::vector<qreal> m_tops;
    mutable qsizetype m_validTops = 0;
};

// The rendered text: selectable and copyable by hand, never editable. It is as tall as its text up to
// `maximumTextHeight` and scrolls beyond, and at least `minimumTextHeight`. A long text is laid out lazily (only what
// is shown), in blocks of several lines.
class PreviewText : public QTextEdit
{
public:
    PreviewText(int minimumTextHeight, int maximumTextHeight, QWidget* parent = nullptr)
        : QTextEdit(parent)
        , m_minimumTextHeight(minimumTextHeight)
        , m_maximumTextHeight(maximumTextHeight)
    {
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setAcceptRichText(false);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setLineWrapMode(QTextEdit::WidgetWidth);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        setFont(LanternFonts::monospaced(12));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The card's padding is the only inset.
        document()->setDocumentMargin(0);
        // Nobody edits the preview, so there is nothing to undo.
        document()->setUndoRedoEnabled(false);
        viewport()->setAutoFillBackground(false);
        QPalette transparentBase = palette();
        transparentBase.setColor(QPalette::Base, Qt::transparent);
        setPalette(transparentBase);
        watchLayout();
        fitHeight();
    }

    bool isLazy() const { return m_lazy; }

    // The whole text anew (line breaks as LF).
    void setWholeText(const QString& text)
    {
        if (!m_lazy && text.size() > lazyLayoutThreshold) {
            m_lazy = true;
            document()->setDocumentLayout(new LazyTextLayout(document()));
            watchLayout();
        }
        document()->clear();
        document()->setDocumentMargin(0);
        QTextCursor cursor(document());
        cursor.insertText(m_lazy ? grouped(text) : text);
        // The preview's own cursor went along with the text inserted at it: back to the start, and the view with it.
        setTextCursor(QTextCursor(document()));
        fitHeight();
    }

    // `removed` characters at `position` replaced by `text` (line breaks as LF).
    void replace(qsizetype position, qsizetype removed, const QString& text)
    {
        QTextCursor cursor(document());
        cursor.setPosition(int(position));
        cursor.setPosition(int(position + removed), QTextCursor::KeepAnchor);
        if (m_lazy) {
            QString lines = text;
            lines.replace(u'\n', QChar::LineSeparator);
            cursor.insertText(lines);
        } else {
            cursor.insertText(text);
        }
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QTextEdit::resizeEvent(event);
        fitHeight();
    }

private:
    // Lines gathered into blocks of about lazyBlockCharacters: the line feeds inside a block become line separators.
    static QString grouped(QString text)
    {
        QChar* data = text.data();
        qsizetype blockStart = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (data[i] == u'\n') {
                if (i - blockStart >= lazyBlockCharacters) {
                    blockStart = i + 1;
                } else {
                    data[i] = QChar::LineSeparator;
                }
            }
        }
        return text;
    }

    void watchLayout()
    {
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                [this] { fitHeight(); });
    }

    void fitHeight()
    {
        // Qt's layout lays out the whole (short) text for its size; the lazy one sums what it knows and estimates.
        const int textHeight = qCeil(document()->documentLayout()->documentSize().height());
        setFixedHeight(qBound(m_minimumTextHeight, textHeight, m_maximumTextHeight) + 2 * frameWidth());
    }

    int m_minimumTextHeight;
    int m_maximumTextHeight;
    bool m_lazy = false;
};

} // namespace

// How the preview's text is made of pieces: the body's text between placeholders, and one piece per placeholder that
// a field fills, showing the value or, while the value is empty, the placeholder as written. The preview shows line
// breaks as LF, so a CR LF or a lone CR shows as one LF, also where a CR ends one piece and an LF starts the next.
// An update finds the pieces whose shown text changed and replaces only those in the preview.
class PreviewPieces
{
public:
    struct Edit
    {
        qsizetype position;
        qsizetype removed;
        QString inserted;
    };

    PreviewPieces(const QString& body, const QStringList& variables)
        : m_body(body)
    {
        QHash<QString, int> variableIndex;
        for (qsizetype i = 0; i < variables.size(); ++i) {
            variableIndex.insert(variables.at(i).normalized(QString::NormalizationForm_C), int(i));
        }
        qsizetype literalStart = 0;
        const auto addLiteral = [&](qsizetype end) {
            if (end > literalStart) {
                m_pieces.append(Piece { literalStart, end - literalStart, -1 });
            }
        };
        for (const PromptTemplate::Placeholder& placeholder : PromptTemplate::placeholders(body)) {
            if (placeholder.name.isEmpty()) {
                continue;
            }
            const int variable = variableIndex.value(placeholder.name.normalized(QString::NormalizationForm_C), -1);
            if (variable < 0) {
                continue;
            }
            addLiteral(placeholder.start);
            m_pieces.append(Piece { placeholder.start, placeholder.length, variable });
            literalStart = placeholder.start + placeholder.length;
        }
        addLiteral(body.size());
    }

    // The whole text for `values` (one per variable); the pieces remember it as shown.
    QString wholeText(const QStringList& values)
    {
        QString text;
        text.reserve(m_body.size());
        bool afterCarriageReturn = false;
        for (Piece& piece : m_pieces) {
            const QStringView raw = rawText(piece, values);
            piece.shown = shownText(raw, afterCarriageReturn);
            piece.dropsLineFeed = afterCarriageReturn && raw.startsWith(u'\n');
            text += piece.shown;
            piece.shownLength = piece.shown.size();
            if (piece.variable < 0) {
                piece.shown.clear(); // the body's text between placeholders is not kept twice
            }
            afterCarriageReturn = endsWithCarriageReturn(raw, afterCarriageReturn);
        }
        return text;
    }

    // The edits that take the preview from the text last made to the one for `values`, first to last, each at its
    // position in the old text; or nothing with `tooMany` set when the whole text should be made anew.
    QList<Edit> update(const QStringList& values, bool* tooMany)
    {
        QList<Edit> edits;
        *tooMany = false;
        qsizetype position = 0;
        bool afterCarriageReturn = false;
        for (Piece& piece : m_pieces) {
            const qsizetype oldLength = piece.shownLength;
            const QStringView raw = rawText(piece, values);
            if (piece.variable < 0) {
                // Only a line feed at its start can change: a CR may now end, or no longer end, the text before.
                const bool dropsLineFeed = afterCarriageReturn && raw.startsWith(u'\n');
                if (dropsLineFeed != piece.dropsLineFeed) {
                    edits.append(dropsLineFeed ? Edit { position, 1, QString() } : Edit { position, 0, u"\n"_s });
                    piece.shownLength += dropsLineFeed ? -1 : 1;
                    piece.dropsLineFeed = dropsLineFeed;
                }
            } else {
                QString shown = shownText(raw, afterCarriageReturn);
                if (shown != piece.shown) {
                    edits.append(changedMiddle(position, piece.shown, shown));
                    piece.shownLength = shown.size();
                    piece.shown = std::move(shown);
                }
            }
            if (edits.size() > maximumPieceEdits) {
                *tooMany = true;
                return {};
            }
            afterCarriageReturn = endsWithCarriageReturn(raw, afterCarriageReturn);
            position += oldLength;
        }
        return edits;
    }

private:
    struct Piece
    {
        qsizetype start; // in the body: the text between placeholders, or the placeholder as written
        qsizetype length;
        int variable; // the field that fills it; -1 for the text between placeholders
        QString shown = {}; // what the preview shows of a placeholder now
        qsizetype shownLength = 0;
        bool dropsLineFeed = false; // its leading LF merges with a CR ending the piece before
    };

    QStringView rawText(const Piece& piece, const QStringList& values) const
    {
        if (piece.variable >= 0 && !values.at(piece.variable).isEmpty()) {
            return values.at(piece.variable);
        }
        return QStringView(m_body).sliced(piece.start, piece.length);
    }

    static bool endsWithCarriageReturn(QStringView raw, bool before)
    {
        return raw.isEmpty() ? before : raw.endsWith(u'\r');
    }

    // The piece with its line breaks as LF; a leading LF goes when the text before ended in CR (the two are one
    // break).
    static QString shownText(QStringView raw, bool afterCarriageReturn)
    {
        qsizetype i = afterCarriageReturn && raw.startsWith(u'\n') ? 1 : 0;
        if (!raw.contains(u'\r')) {
            return raw.sliced(i).toString();
        }
        QString shown;
        shown.reserve(raw.size());
        for (; i < raw.size(); ++i) {
            const QChar c = raw.at(i);
            if (c == u'\r') {
                shown += u'\n';
                if (i + 1 < raw.size() && raw.at(i + 1) == u'\n') {
                    ++i;
                }
            } else {
                shown += c;
            }
        }
        return shown;
    }

    // Only the changed middle of a piece is replaced: a selection in what stays survives.
    static Edit changedMiddle(qsizetype position, const QString& before, const QString& after)
    {
        qsizetype prefix = 0;
        const qsizetype shorter = qMin(before.size(), after.size());
        while (prefix < shorter && before.at(prefix) == after.at(prefix)) {
            ++prefix;
        }
        if (prefix > 0 && after.at(prefix - 1).isHighSurrogate()) {
            --prefix;
        }
        qsizetype suffix = 0;
        while (suffix < shorter - prefix
               && before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix)) {
            ++suffix;
        }
        if (suffix > 0 && after.at(after.size() - suffix).isLowSurrogate()) {
            --suffix;
        }
        return { position + prefix, before.size() - prefix - suffix,
                 after.mid(prefix, after.size() - prefix - suffix) };
    }

    QString m_body;
    QList<Piece> m_pieces;
};

VariableFillView::VariableFillView(PromptSnippet prompt, std::function<void()> onCancel,
                                   std::function<void(const QString& renderedText)> onCopy, QWidget* parent)
    : QWidget(parent)
    , m_prompt(std::move(prompt))
    , m_onCancel(std::move(onCancel))
    , m_onCopy(std::move(onCopy))
    , m_variables(PromptTemplate::variables(m_prompt.body))
    , m_pieces(std::make_unique<PreviewPieces>(m_prompt.body, m_variables))
    , m_scaffold(new FormScaffold(this))
{
    setObjectName(u"variableFillView"_s);
    for (const QString& name : std::as_const(m_variables)) {
        m_values.insert(name, QString());
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);

    m_scaffold->heading()->setText(m_prompt.title);
    m_scaffold->caption()->setText(subtitle(m_variables.size()));
    connect(m_scaffold->backButton(), &QAbstractButton::clicked, this, [this] { m_onCancel(); });

    auto* form = new QVBoxLayout(m_scaffold->content());
    form->setContentsMargins(formPadding, formPadding, formPadding, formPadding);
    form->setSpacing(sectionSpacing);
    // Sections are layouts, not widgets: the cards' shadows fall outside them and need the form's room.
    form->addLayout(buildFieldsSection());
    form->addLayout(buildPreviewSection());
    form->addStretch(1);
    buildActionBar();

    // Down the form, then along the action bar.
    QList<QWidget*> chain(m_fields.cbegin(), m_fields.cend());
    chain << m_preview << m_cancelButton << m_copyButton;
    for (qsizetype i = 1; i < chain.size(); ++i) {
        setTabOrder(chain.at(i - 1), chain.at(i));
    }

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { m_onCancel(); });

    valuesChanged();
}

VariableFillView::~VariableFillView() = default;

bool VariableFillView::isPreviewLaidOutLazily() const
{
    return static_cast<const PreviewText*>(m_preview)->isLazy();
}

QString VariableFillView::subtitle(qsizetype variableCount)
{
    return u"Fill %1 variable%2 before copying"_s.arg(variableCount).arg(variableCount == 1 ? QString() : u"s"_s);
}

QLayout* VariableFillView::buildFieldsSection()
{
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(fieldsSpacing);
    column->addWidget(sectionLabel(u"Variables"_s, u"curlybraces"_s));

    for (const QString& name : std::as_const(m_variables)) {
        auto* item = new QVBoxLayout;
        item->setContentsMargins(0, 0, 0, 0);
        item->setSpacing(fieldNameSpacing);
        auto* caption = new QLabel(name);
        caption->setTextFormat(Qt::PlainText);
        caption->setFont(LanternFonts::system(11.5, QFont::Medium));
        item->addWidget(caption);

        auto* field = new FormTextField(u"Enter "_s + name);
        field->setCornerRadius(9);
        field->setTint(LanternColors::azure());
        QLineEdit* edit = field->lineEdit();
        edit->setObjectName(u"variableField"_s);
        edit->setAccessibleName(name);
        caption->setBuddy(edit);
        // Return in a field is only a key press: copying takes Copy or Ctrl+Return.
        connect(edit, &QLineEdit::textChanged, this, [this, name](const QString& text) {
            m_values.insert(name, text);
            valuesChanged();
        });
        item->addWidget(field);
        column->addLayout(item);
        m_fields.append(edit);
    }
    return column;
}

QLayout* VariableFillView::buildPreviewSection()
{
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(previewSpacing);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(sectionLabel(u"Live Preview"_s, u"eye"_s));
    header->addStretch(1);
    m_remaining = new FormLabel(QString(), LanternFonts::system(10.5), &LanternTheme::orange);
    m_remaining->setObjectName(u"remainingLabel"_s);
    header->addWidget(m_remaining);
    column->addLayout(header);

    auto* card = new LanternCard;
    card->setObjectName(u"previewCard"_s);
    card->setCornerRadius(10);
    card->setTint(LanternColors::violet());
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(previewInset, previewInset, previewInset, previewInset);
    auto* preview = new PreviewText(previewMinimumHeight - 2 * previewInset, previewMaximumHeight - 2 * previewInset);
    preview->setObjectName(u"previewText"_s);
    preview->setAccessibleName(u"Live Preview"_s);
    m_preview = preview;
    cardLayout->addWidget(preview);
    column->addWidget(card);
    return column;
}

void VariableFillView::buildActionBar()
{
    auto* note = new FormLabel(u"Missing variables are left unchanged"_s, LanternFonts::system(10.5),
                               &LanternTheme::tertiaryText);
    note->setObjectName(u"noteLabel"_s);

    m_cancelButton = new FormButton(u"Cancel"_s, FormButton::Kind::bordered);
    m_cancelButton->setObjectName(u"cancelButton"_s);
    connect(m_cancelButton, &QAbstractButton::clicked, this, [this] { m_onCancel(); });

    m_copyButton = new FormButton(u"Copy"_s, FormButton::Kind::prominent);
    m_copyButton->setObjectName(u"copyButton"_s);
    m_copyButton->setToolTip(
        u"Copy (%1)"_s.arg(QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText)));
    connect(m_copyButton, &QAbstractButton::clicked, this, &VariableFillView::copy);

    // Return and the keypad's Enter; both only while Copy is enabled.
    for (const QKeyCombination keys : { Qt::CTRL | Qt::Key_Return, Qt::CTRL | Qt::Key_Enter }) {
        auto* shortcut = new QShortcut(QKeySequence(keys), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &VariableFillView::copy);
        m_copyShortcuts.append(shortcut);
    }

    QHBoxLayout* bar = m_scaffold->actionBar();
    bar->addWidget(note);
    bar->addStretch(1);
    bar->addWidget(m_cancelButton);
    bar->addWidget(m_copyButton);
}

QLineEdit* VariableFillView::field(const QString& name) const
{
    const qsizetype index = m_variables.indexOf(name);
    return index < 0 ? nullptr : m_fields.at(index);
}

QStringList VariableFillView::missingVariables() const
{
    QStringList missing;
    for (const QString& name : m_variables) {
        if (TextTrimming::isBlank(m_values.value(name))) {
            missing.append(name);
        }
    }
    return missing;
}

QString VariableFillView::renderedText() const
{
    return PromptTemplate::render(m_prompt.body, m_values);
}

void VariableFillView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_focusScheduled || m_fields.isEmpty()) {
        return;
    }
    m_focusScheduled = true;
    QTimer::singleShot(0, this, [this] { m_fields.constFirst()->setFocus(Qt::OtherFocusReason); });
}

void VariableFillView::valuesChanged()
{
    const qsizetype missing = missingVariables().size();
    m_remaining->setText(QString::number(missing) + u" remaining"_s);
    m_remaining->setVisible(missing > 0);
    m_copyButton->setEnabled(missing == 0);
    for (QShortcut* shortcut : std::as_const(m_copyShortcuts)) {
        shortcut->setEnabled(missing == 0);
    }
    updatePreview();
}

void VariableFillView::updatePreview()
{
    QStringList values;
    values.reserve(m_variables.size());
    for (const QString& name : std::as_const(m_variables)) {
        values.append(m_values.value(name));
    }
    auto* preview = static_cast<PreviewText*>(m_preview);
    bool anew = !m_previewFilled;
    if (!anew) {
        // Only the placeholders whose text changed are replaced, last first so the positions before stay valid.
        const QList<PreviewPieces::Edit> edits = m_pieces->update(values, &anew);
        for (auto edit = edits.crbegin(); edit != edits.crend(); ++edit) {
            preview->replace(edit->position, edit->removed, edit->inserted);
        }
        // A text grown long is laid out lazily from now on.
        anew = anew || (!preview->isLazy() && preview->document()->characterCount() > lazyLayoutThreshold);
    }
    if (anew) {
        preview->setWholeText(m_pieces->wholeText(values));
        m_previewFilled = true;
    }
}

void VariableFillView::copy()
{
    if (!missingVariables().isEmpty()) {
        return;
    }
    m_onCopy(renderedText());
}
