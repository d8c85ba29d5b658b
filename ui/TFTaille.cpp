/*
 * Asks how many individuals to rarefy a matrix to, and shows what the typed size costs in loci.
 * The constructor builds the window around the caller's matrix and conservation table, both held
 * by reference, so both have to outlive the dialog. Each edit of the field runs tailleModifiee,
 * which takes rarefaction's verdict and from it sets the OK button, the mark on the plot and the
 * sentence below the field. The plot redraws from the same table, on a vertical range worked out
 * by PlageLociConserves. Row n - 1 of the table has to describe size n, since both the dialog and
 * the plot index it that way.
 */
#include "TFTaille.h"

#include "MessagesFenetre.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

// With 5000 loci and 4870 kept at the worst size, the span is 130, the step 100, and the range
// 4800 to 5000. With 100 loci and 30 at worst, the step is 10, but 30 is within half the span of
// 70, so the range starts at 0.
std::pair<std::size_t, std::size_t> PlageLociConserves(const std::vector<ConservationLoci>& table, std::size_t loci)
{
    // Starting from loci makes an empty table, or one whose sizes keep nothing, end in the flat
    // case below. Sizes that keep no locus are passed over, as they would drag the bottom to 0.
    std::size_t bas = loci;
    for (const ConservationLoci& ligne : table)
        if (ligne.lociConserves > 0)
            bas = std::min(bas, ligne.lociConserves);
    if (bas == loci) // every size keeps every locus: a flat line at the top of an axis from 0
        return {0, loci};
    // Rounded down to one or two significant digits of the span, so that the axis reads well.
    const std::size_t ecart = loci - bas;
    std::size_t pas = 1;
    // Leaves the largest power of ten that does not exceed the span, which is at least 1 here
    // because the flat case has returned.
    while (pas * 10 <= ecart)
        pas *= 10;
    bas = bas / pas * pas;
    // A range that starts close to 0 starts there.
    if (bas <= ecart / 2)
        bas = 0;
    return {bas, loci};
}

// Loci kept against n, a step at each size, with the size in the field marked.
class GraphiqueConservation : public QWidget {
public:
    // The table is kept by reference and read at each repaint, so it has to live as long as the
    // widget.
    GraphiqueConservation(const std::vector<ConservationLoci>& table, std::size_t loci, QWidget* parent)
        : QWidget(parent), table_(table), loci_(loci)
    {
        setMinimumSize(260, 120);
        setToolTip(tr("Loci kept at each rarefaction size"));
    }
    // An empty value removes the mark; update() queues a repaint rather than drawing at once.
    void marquer(std::optional<int> n)
    {
        marque_ = n;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QFontMetrics fm = fontMetrics();
        const auto [lociBas, lociHaut] = PlageLociConserves(table_, loci_);
        const QString haut = EnMilliers(static_cast<qint64>(lociHaut)), basTexte = EnMilliers(static_cast<qint64>(lociBas));
        // Room on the left for the axis's title (turned) and its widest number, below for the sizes
        // and the title of the axis of sizes.
        const int gauche = fm.height() + 4 + std::max(fm.horizontalAdvance(haut), fm.horizontalAdvance(basTexte)) + 8;
        const int bas = 2 * fm.height() + 8;
        const QRectF zone(gauche, 4, width() - gauche - 8, height() - bas - 8);
        p.fillRect(rect(), palette().base());
        // The background is painted first, so a plot without data or room still shows a clean
        // base. Returning here also protects the back() and front() calls below from an empty
        // table.
        if (table_.empty() || zone.width() < 10 || zone.height() < 10)
            return;
        const double tailleMax = table_.back().n;
        // At least 1, so that a range without height does not lead to a division by zero.
        const double etendue = std::max<double>(static_cast<double>(lociHaut - lociBas), 1);
        // Size 1 falls on the left edge and the largest size on the right; with 11 sizes, n = 6
        // falls halfway. A table with size 1 alone would divide by zero, so its point goes in the
        // middle.
        const auto x = [&](double n) { return zone.left() + (tailleMax > 1 ? (n - 1) / (tailleMax - 1) : 0.5) * zone.width(); };
        // A size that keeps fewer loci than the range's bottom (none at all) is drawn on the axis.
        const auto y = [&](double l) {
            return zone.bottom() - std::max(l - static_cast<double>(lociBas), 0.0) / etendue * zone.height();
        };

        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(zone.bottomLeft(), zone.bottomRight());
        p.drawLine(zone.bottomLeft(), zone.topLeft());
        p.setPen(palette().color(QPalette::Text));
        const int chiffres = fm.height() + 4;
        p.drawText(QRectF(chiffres, zone.top() - 2, gauche - chiffres - 4, fm.height()), Qt::AlignRight, haut);
        p.drawText(QRectF(chiffres, zone.bottom() - fm.height() + 2, gauche - chiffres - 4, fm.height()), Qt::AlignRight,
                   basTexte);
        p.drawText(QRectF(zone.left() - 20, zone.bottom() + 3, 40, fm.height()), Qt::AlignHCenter, QStringLiteral("1"));
        p.drawText(QRectF(zone.right() - 60, zone.bottom() + 3, 68, fm.height()), Qt::AlignRight,
                   EnMilliers(table_.back().n));
        p.drawText(QRectF(zone.left(), zone.bottom() + 3 + fm.height(), zone.width(), fm.height()), Qt::AlignHCenter,
                   tr("Rarefaction size n"));
        p.save();
        // After the quarter turn, x runs up the window, so the title's rectangle is centred on the
        // origin and as long as the plot is high.
        p.translate(2, zone.center().y());
        p.rotate(-90);
        p.drawText(QRectF(-zone.height() / 2, 0, zone.height(), fm.height()), Qt::AlignHCenter, tr("Loci kept"));
        p.restore();

        QPainterPath trace;
        trace.moveTo(x(1), y(static_cast<double>(table_.front().lociConserves)));
        for (const ConservationLoci& ligne : table_)
            trace.lineTo(x(ligne.n), y(static_cast<double>(ligne.lociConserves)));
        p.setPen(QPen(QColor(0x00, 0x72, 0xB2), 2));
        // Drawn while the painter still has no brush: with the marker's brush set, the path would
        // be filled as a shape.
        p.drawPath(trace);
        // The bounds are checked again because marquer accepts any number and the mark is used as
        // an index.
        if (marque_ && *marque_ >= 1 && *marque_ <= static_cast<int>(table_.size())) {
            const ConservationLoci& l = table_[static_cast<std::size_t>(*marque_ - 1)];
            p.setPen(QPen(QColor(0x70, 0x70, 0x70), 1, Qt::DashLine));
            p.drawLine(QPointF(x(l.n), zone.top()), QPointF(x(l.n), zone.bottom()));
            p.setBrush(QColor(0xD5, 0x5E, 0x00));
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPointF(x(l.n), y(static_cast<double>(l.lociConserves))), 4, 4);
        }
    }

private:
    const std::vector<ConservationLoci>& table_;
    std::size_t loci_;
    std::optional<int> marque_;
};

// The initialisers follow the order of the members in the class: maximum_ reads matrice_, and the
// plot reads table_ and matrice_. lue.matrice is dereferenced at once, so it must not be null.
TFTaille::TFTaille(const QString& fichier, const MatriceLue& lue, int propose, QWidget* parent)
    : QDialog(parent), matrice_(*lue.matrice), table_(lue.conservation), maximum_(matrice_.plusPetitePopulation()),
      champ_(new QLineEdit(this)), cout_(new QLabel(this)), graphique_(new GraphiqueConservation(table_, matrice_.loci(), this))
{
    setObjectName(QStringLiteral("dialogueTaille"));
    setWindowTitle(tr("Rarefaction size"));
    auto* texte = new QLabel(tr("%1 is a matrix of scored individuals. To how many individuals should every "
                                "population be rarefied? From 1 to %2, its smallest population.\n\n"
                                "A locus where some population has fewer individuals scored is left out: "
                                "the plot shows how many loci each size keeps.")
                                 .arg(fichier)
                                 .arg(EnMilliers(maximum_)),
                             this);
    texte->setWordWrap(true);

    // Any number of digits can be typed, so that the field always shows what the user typed; a
    // size outside 1 .. maximum is refused by disabling OK, never changed behind the user's back.
    champ_->setObjectName(QStringLiteral("tailleRarefaction"));
    // Nine digits at most keep every accepted number within an int, and the empty field stays
    // possible while the user retypes.
    champ_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), champ_));
    champ_->setAccessibleName(tr("Rarefaction size"));
    champ_->setMaximumWidth(champ_->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 16);
    auto* etiquette = new QLabel(tr("&Rarefaction size n:"), this);
    etiquette->setBuddy(champ_);
    auto* ligne = new QFormLayout;
    ligne->addRow(etiquette, champ_);

    cout_->setObjectName(QStringLiteral("coutTaille"));
    cout_->setWordWrap(true);
    cout_->setAccessibleName(tr("Loci kept at this size"));
    graphique_->setObjectName(QStringLiteral("graphiqueConservation"));

    auto* boutons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Has to be set before the field gets its text, since that signal runs tailleModifiee, which
    // uses ok_.
    ok_ = boutons->button(QDialogButtonBox::Ok);
    connect(boutons, &QDialogButtonBox::accepted, this, [this] {
        if (rarefaction())
            accept();
    });
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(champ_, &QLineEdit::textChanged, this, &TFTaille::tailleModifiee);

    auto* disposition = new QVBoxLayout(this);
    disposition->addWidget(texte);
    disposition->addLayout(ligne);
    disposition->addWidget(cout_);
    disposition->addWidget(graphique_, 1);
    disposition->addWidget(boutons);
    setMinimumWidth(400);

    champ_->setText(QString::number(propose));
    champ_->selectAll();
    tailleModifiee();
}

std::optional<int> TFTaille::rarefaction() const
{
    bool nombre = false;
    const int n = champ_->text().toInt(&nombre);
    // The range is tested before the table is indexed, so 0 or a size above the maximum never
    // reaches the lookup. A size in range that keeps no locus is refused as well.
    if (!nombre || n < 1 || n > maximum_ || table_[static_cast<std::size_t>(n - 1)].lociConserves == 0)
        return std::nullopt;
    return n;
}

void TFTaille::tailleModifiee()
{
    const std::optional<int> n = rarefaction();
    ok_->setEnabled(n.has_value());
    graphique_->marquer(n);
    bool nombre = false;
    // rarefaction gives no reason for a refusal, so the text is parsed again to tell a size in
    // range that keeps no locus from an empty or out-of-range one.
    const int tape = champ_->text().toInt(&nombre);
    if (!n && nombre && tape >= 1 && tape <= maximum_) {
        cout_->setText(tr("At n = %1 no locus is kept: at each one some population has fewer individuals scored. "
                          "Type a smaller size.").arg(EnMilliers(tape)));
        return;
    }
    if (!n) {
        cout_->setText(champ_->text().isEmpty() ? tr("Type a size from 1 to %1.").arg(EnMilliers(maximum_))
                                                : tr("%1 is not a size this matrix can be rarefied to: type a size from 1 to %2.")
                                                      .arg(champ_->text(), EnMilliers(maximum_)));
        return;
    }
    const ConservationLoci& l = table_[static_cast<std::size_t>(*n - 1)];
    const std::size_t loci = matrice_.loci();
    if (l.lociConserves == loci) {
        cout_->setText(tr("At n = %1 every locus is kept (%2).").arg(EnMilliers(*n), EnMilliers(static_cast<qint64>(loci))));
        return;
    }
    QString texte = tr("At n = %1, %2 of %3 loci are kept; %4 are left out")
                        .arg(EnMilliers(*n), EnMilliers(static_cast<qint64>(l.lociConserves)),
                             EnMilliers(static_cast<qint64>(loci)), EnMilliers(static_cast<qint64>(loci - l.lociConserves)));
    // The limiting population is optional; without one the sentence ends after the counts. The
    // full stop is added last so that it suits both forms.
    if (l.populationLimitante)
        texte += tr(", most of them by population \"%1\"").arg(QString::fromStdString(matrice_.nomsPop[*l.populationLimitante]));
    cout_->setText(texte + QLatin1Char('.'));
}
