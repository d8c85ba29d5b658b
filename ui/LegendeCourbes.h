#pragma once
// The legend of a plot with more curves than a chart's own legend can list: its entries laid out in
// as many columns as its width holds, so that every curve keeps its entry whatever their number.

#include <QList>
#include <QPen>
#include <QString>
#include <QWidget>

class QPainter;

class LegendeCourbes : public QWidget {
    Q_OBJECT

public:
    // One curve: its name, its line (colour and dash pattern), and whether it is shown.
    struct Entree {
        QString nom;
        QPen stylo;
        bool visible = true;
    };

    explicit LegendeCourbes(QWidget* parent = nullptr);

    void definir(const QList<Entree>& entrees);
    // Entry i drawn as a shown or a hidden curve.
    void marquerVisible(int i, bool visible);
    int nombreEntrees() const { return static_cast<int>(entrees_.size()); }
    const Entree& entree(int i) const { return entrees_[i]; }
    // Where entry i lies in the widget.
    QRect rectangleEntree(int i) const;
    // Where its name is written: wide enough for names of up to 28 characters, longer ones elided.
    QRect rectangleNom(int i) const;
    // Draws every entry at the widget's size with the painter's current transformation: on screen
    // and into the exports of the plot.
    void peindre(QPainter& peintre) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void entreeCliquee(int i);

protected:
    void paintEvent(QPaintEvent* evenement) override;
    void mouseReleaseEvent(QMouseEvent* evenement) override;
    void resizeEvent(QResizeEvent* evenement) override;
    bool event(QEvent* evenement) override;

private:
    int largeurEntree() const;
    int hauteurEntree() const;
    int colonnes(int largeur) const;
    int lignes(int largeur) const;
    int entreeEn(const QPoint& point) const;

    QList<Entree> entrees_;
};
