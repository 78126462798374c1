#include "revision_acomodo.h"

#include "core/ui/marcas_acomodo.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextDocument>
#include <QToolButton>

namespace nuvra::capturas {

namespace {

QString nombre(const QWidget* w) {
    return QStringLiteral("%1#%2").arg(QLatin1String(w->metaObject()->className()), w->objectName());
}

QString conTexto(const QWidget* w, const QString& texto) {
    return nombre(w) + QStringLiteral(" \"") + texto.left(60) + QLatin1Char('"');
}

// Las piezas internas de los controles de Qt (el campo de una lista desplegable, el botón
// de un campo, las barras de un área desplazable) las acomoda el propio control.
bool esPiezaInterna(const QWidget* w) {
    const QWidget* padre = w->parentWidget();
    if (!padre) return true;
    if (w->objectName().startsWith(QLatin1String("qt_"))) return true;
    if (w->inherits("QLineEditIconButton")) return true;
    if (qobject_cast<const QComboBox*>(padre) || padre->inherits("QAbstractSpinBox")) return true;
    if (qobject_cast<const QAbstractScrollArea*>(padre)) return true;
    // Un menú acomoda a su manera los widgets de sus acciones.
    if (qobject_cast<const QMenu*>(padre)) return true;
    return false;
}

bool esVisible(const QWidget* w) {
    return w->isVisible() && !w->isWindow() && w->width() > 0 && w->height() > 0;
}

void textoDeEtiqueta(const QLabel* l, QStringList& r) {
    if (l->text().isEmpty() || textoElidible(l)) return;
    if (l->textFormat() == Qt::RichText ||
        (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
        return;
    const int m = l->margin();
    const QRect caja = l->contentsRect().adjusted(m, m, -m, -m);
    const QFontMetrics fm = l->fontMetrics();
    if (l->wordWrap()) {
        if (l->heightForWidth(l->width()) > l->height() + 1)
            r << QStringLiteral("Texto partido más alto que su caja: ") + conTexto(l, l->text());
        return;
    }
    const QStringList lineas = l->text().split(QLatin1Char('\n'));
    int ancho = 0;
    for (const QString& linea : lineas)
        ancho = qMax(ancho, fm.horizontalAdvance(linea));
    if (ancho > caja.width() + 1)
        r << QStringLiteral("Texto cortado a lo ancho: ") + conTexto(l, l->text());
    else if (fm.height() * int(lineas.size()) > caja.height() + 2)
        r << QStringLiteral("Texto cortado a lo alto (%1 de %2 px): ")
                     .arg(caja.height())
                     .arg(fm.height() * int(lineas.size())) +
                 conTexto(l, l->text());
}

void textoDeBoton(const QAbstractButton* b, QStringList& r) {
    if (b->text().isEmpty() || textoElidible(b)) return;
    if (auto* t = qobject_cast<const QToolButton*>(b); t && t->toolButtonStyle() == Qt::ToolButtonIconOnly)
        return;
    if (b->sizeHint().width() > b->width() + 1)
        r << QStringLiteral("Botón más angosto que su texto: ") + conTexto(b, b->text());
    else if (b->fontMetrics().height() > b->height())
        r << QStringLiteral("Botón más bajo que su texto: ") + conTexto(b, b->text());
}

void textoDeCampo(const QLineEdit* e, QStringList& r) {
    if (!e->text().isEmpty() || e->placeholderText().isEmpty() || textoElidible(e)) return;
    if (e->parentWidget() && (qobject_cast<const QComboBox*>(e->parentWidget()) ||
                              e->parentWidget()->inherits("QAbstractSpinBox")))
        return;
    // Lo que queda para el texto: la caja del campo sin sus márgenes ni sus iconos.
    QRect libre = e->contentsRect();
    const QMargins m = e->textMargins();
    libre.adjust(m.left() + 2, 0, -m.right() - 2, 0);
    for (const QWidget* hijo : e->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!hijo->isVisible() || !hijo->inherits("QLineEditIconButton")) continue;
        const QRect g = hijo->geometry();
        if (g.center().x() < e->width() / 2)
            libre.setLeft(qMax(libre.left(), g.right() + 1));
        else
            libre.setRight(qMin(libre.right(), g.left() - 1));
    }
    if (e->fontMetrics().horizontalAdvance(e->placeholderText()) > libre.width())
        r << QStringLiteral("Texto guía con elipsis: ") + conTexto(e, e->placeholderText());
}

void textoDeLista(const QComboBox* c, QStringList& r) {
    if (c->currentText().isEmpty() || textoElidible(c) || c->isEditable()) return;
    QStyleOptionComboBox op;
    op.initFrom(c);
    op.editable = false;
    op.currentText = c->currentText();
    op.currentIcon = c->itemIcon(c->currentIndex());
    op.iconSize = c->iconSize();
    const QRect campo = c->style()->subControlRect(QStyle::CC_ComboBox, &op, QStyle::SC_ComboBoxEditField, c);
    int ancho = c->fontMetrics().horizontalAdvance(c->currentText());
    if (!op.currentIcon.isNull()) ancho += c->iconSize().width() + 4;
    if (ancho > campo.width() + 1)
        r << QStringLiteral("Lista desplegable con elipsis: ") + conTexto(c, c->currentText());
}

void hermanos(const QWidget* padre, QStringList& r) {
    // Sobre el contenido de la ventana principal van a propósito sus capas (diálogos,
    // avisos, la capa que oscurece).
    if (qobject_cast<const QMainWindow*>(padre)) return;
    QList<const QWidget*> vistos;
    for (const QObject* o : padre->children()) {
        const auto* w = qobject_cast<const QWidget*>(o);
        if (!w || !esVisible(w) || esPiezaInterna(w)) continue;
        const QRect g = w->geometry();
        if (!encimaDeHermanos(w) && !padre->rect().adjusted(-1, -1, 1, 1).contains(g) &&
            !qobject_cast<const QAbstractScrollArea*>(padre->parentWidget()))
            r << QStringLiteral("Se sale de su contenedor: %1 (%2,%3 %4x%5) en %6 (%7x%8)")
                     .arg(nombre(w))
                     .arg(g.x())
                     .arg(g.y())
                     .arg(g.width())
                     .arg(g.height())
                     .arg(nombre(padre))
                     .arg(padre->width())
                     .arg(padre->height());
        if (encimaDeHermanos(w)) continue;
        for (const QWidget* otro : vistos) {
            const QRect comun = g.intersected(otro->geometry());
            if (comun.width() > 1 && comun.height() > 1)
                r << QStringLiteral("Encimados: ") + nombre(otro) + QStringLiteral(" y ") + nombre(w);
        }
        vistos << w;
    }
}

// La cadena de widgets que piden un mínimo más ancho que `ancho`, cada uno con lo que pide.
QString quienPideMasAncho(const QWidget* raiz, int ancho) {
    const auto minimo = [](const QWidget* w) { return qMax(w->minimumWidth(), w->minimumSizeHint().width()); };
    QStringList cadena;
    const QWidget* w = raiz;
    while (w) {
        cadena << nombre(w) + QStringLiteral(" pide ") + QString::number(minimo(w));
        const QWidget* mayor = nullptr;
        for (const QObject* o : w->children()) {
            const auto* hijo = qobject_cast<const QWidget*>(o);
            if (!hijo || hijo->isWindow() || hijo->isHidden()) continue;
            if (minimo(hijo) > ancho / 2 && (!mayor || minimo(hijo) > minimo(mayor))) mayor = hijo;
        }
        w = mayor;
    }
    return cadena.join(QStringLiteral(" > "));
}

// Una página de desplazamiento vertical que además se corre a lo ancho: su contenido no cabe
// en el ancho y lo de la orilla (márgenes, bordes de tarjetas) queda cortado.
void desplazableALoAncho(const QScrollArea* a, QStringList& r) {
    const QWidget* contenido = a->widget();
    if (!contenido || !contenido->isVisible()) return;
    // Una tira que se desplaza a lo ancho a propósito (chips, leyendas) no tiene barra vertical.
    if (a->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) return;
    if (a->horizontalScrollBar()->isVisible() ||
        (a->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && contenido->width() > a->viewport()->width() + 1))
        r << QStringLiteral("Contenido más ancho que su área (%1 de %2 px): ")
                     .arg(contenido->width())
                     .arg(a->viewport()->width()) +
                 nombre(a) + QStringLiteral(" > ") + quienPideMasAncho(contenido, a->viewport()->width());
}

// Si el acomodo (o uno de sus acomodos anidados) coloca a `w`.
bool enAcomodo(const QLayout* acomodo, const QWidget* w) {
    if (!acomodo) return false;
    for (int i = 0; i < acomodo->count(); ++i) {
        QLayoutItem* item = acomodo->itemAt(i);
        if (item->widget() == w) return true;
        if (enAcomodo(item->layout(), w)) return true;
    }
    return false;
}

// Lo que va en una capa que la ventana principal pone sobre su contenido (un diálogo, una
// hoja, un aviso): tapa lo de debajo a propósito.
bool enCapaDeVentana(const QWidget* w) {
    for (; w; w = w->parentWidget()) {
        const auto* ventana = qobject_cast<const QMainWindow*>(w->parentWidget());
        if (ventana) return w != ventana->centralWidget();
    }
    return false;
}

// Un botón que flota sobre una lista o un área desplazable no tapa su barra: la barra se
// alcanza con el ratón en toda su altura.
void barrasTapadas(const QWidget* raiz, QStringList& r) {
    const QList<QScrollBar*> barras = raiz->findChildren<QScrollBar*>();
    const QList<QAbstractButton*> botones = raiz->findChildren<QAbstractButton*>();
    for (const QScrollBar* barra : barras) {
        if (!barra->isVisible() || barra->width() <= 0 || barra->height() <= 0) continue;
        const auto* area = qobject_cast<const QAbstractScrollArea*>(barra->parentWidget()
                                                                        ? barra->parentWidget()->parentWidget()
                                                                        : nullptr);
        if (!area) continue;
        const QRect rb(barra->mapTo(raiz, QPoint(0, 0)), barra->size());
        for (const QAbstractButton* b : botones) {
            if (!b->isVisible() || area->isAncestorOf(b) || b->isWindow() || enCapaDeVentana(b)) continue;
            // Solo lo que va encima del área: un hermano que el acomodo pone al lado no la tapa.
            bool encima = false;
            for (const QWidget* w = b; w && w != raiz && !encima; w = w->parentWidget())
                encima = encimaDeHermanos(w) ||
                         (w->parentWidget() && !qobject_cast<const QAbstractScrollArea*>(w->parentWidget()) &&
                          !w->parentWidget()->inherits("QStackedWidget") &&
                          !enAcomodo(w->parentWidget()->layout(), w) && !esPiezaInterna(w));
            if (!encima) continue;
            const QRect rBoton(b->mapTo(raiz, QPoint(0, 0)), b->size());
            if (rBoton.intersects(rb))
                r << QStringLiteral("Tapa la barra de desplazamiento de %1: %2").arg(nombre(area), nombre(b));
        }
    }
}

void revisar(const QWidget* w, QStringList& r) {
    if (auto* a = qobject_cast<const QScrollArea*>(w)) desplazableALoAncho(a, r);
    if (auto* l = qobject_cast<const QLabel*>(w))
        textoDeEtiqueta(l, r);
    else if (auto* b = qobject_cast<const QAbstractButton*>(w))
        textoDeBoton(b, r);
    else if (auto* e = qobject_cast<const QLineEdit*>(w))
        textoDeCampo(e, r);
    else if (auto* c = qobject_cast<const QComboBox*>(w))
        textoDeLista(c, r);
    hermanos(w, r);
    for (const QObject* o : w->children()) {
        const auto* hijo = qobject_cast<const QWidget*>(o);
        if (hijo && esVisible(hijo)) revisar(hijo, r);
    }
}

} // namespace

QStringList defectosDeAcomodo(const QWidget* raiz) {
    QStringList r;
    if (raiz) {
        revisar(raiz, r);
        barrasTapadas(raiz, r);
    }
    r.removeDuplicates();
    return r;
}

QString quienPideMasAlto(const QWidget* raiz, int alto) {
    // Lo mínimo que pide a su ancho: su mínimo fijo, el de su acomodo o, si el alto depende
    // del ancho, el que su acomodo pide a ese ancho.
    const auto minimo = [](const QWidget* w) {
        int m = qMax(w->minimumHeight(), w->minimumSizeHint().height());
        if (w->layout() && w->layout()->hasHeightForWidth())
            m = qMax(m, w->layout()->minimumHeightForWidth(w->width()));
        return m;
    };
    QStringList cadena;
    const QWidget* w = raiz;
    while (w) {
        cadena << nombre(w) + QStringLiteral(" pide ") + QString::number(minimo(w));
        const QWidget* mayor = nullptr;
        for (const QObject* o : w->children()) {
            const auto* hijo = qobject_cast<const QWidget*>(o);
            if (!hijo || hijo->isWindow() || hijo->isHidden()) continue;
            if (minimo(hijo) > alto / 3 && (!mayor || minimo(hijo) > minimo(mayor))) mayor = hijo;
        }
        w = mayor;
    }
    return cadena.join(QStringLiteral(" > "));
}

} // namespace nuvra::capturas
