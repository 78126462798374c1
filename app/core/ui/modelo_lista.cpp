/*
 * Gives list views their keyboard handling and their painted card. An event filter on the search
 * field turns arrow and page keys into moves of the view's current row, and Enter into a choice
 * reported through callbacks. One flag, set by those moves and cleared by typing, decides whether
 * the row or the typed text takes precedence.
 */
#include "core/ui/modelo_lista.h"

#include "core/theme/app_theme.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <algorithm>

namespace nuvra {

int filaElegidaConEnter(const QAbstractItemView* vista, const QObject* objeto, const QEvent* evento) {
    if (!vista || objeto != vista || evento->type() != QEvent::KeyPress) return -1;
    const int tecla = static_cast<const QKeyEvent*>(evento)->key();
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter) return -1;
    const QModelIndex actual = vista->currentIndex();
    return actual.isValid() ? actual.row() : -1;
}

namespace {

// Its parent is the field, so it is destroyed with it. The view is held by a QPointer because it
// may go first; the keys then pass through to the field.
class FiltroEleccionConTeclado : public QObject {
public:
    FiltroEleccionConTeclado(QLineEdit* campo, QAbstractItemView* vista, EleccionConTeclado eleccion)
        : QObject(campo)
        , campo_(campo)
        , objetoCampo_(campo)
        , vista_(vista)
        , eleccion_(std::move(eleccion)) {
        campo->installEventFilter(this);
        // Any edit cancels an earlier arrow move; without this, a code typed or scanned afterwards
        // would lose to the old row.
        connect(campo, &QLineEdit::textChanged, this, [this] { movido_ = false; });
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        // Se compara como QObject: mientras el campo se destruye sigue mandando eventos (hijos
        // que se van) y ya no es un QLineEdit, así que no se lee por su QPointer.
        if (evento->type() != QEvent::KeyPress || objeto != objetoCampo_)
            return QObject::eventFilter(objeto, evento);
        const auto* tecla = static_cast<const QKeyEvent*>(evento);
        // The keypad's Enter carries KeypadModifier, so that one is ignored. With Shift, Ctrl or
        // Alt the key stays with the field, for example to select text.
        if ((tecla->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        switch (tecla->key()) {
        case Qt::Key_Down:
            return mover(1);
        case Qt::Key_Up:
            return mover(-1);
        case Qt::Key_PageDown:
            return mover(kPagina);
        case Qt::Key_PageUp:
            return mover(-kPagina);
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return elegir();
        default:
            return false;
        }
    }

private:
    static constexpr int kPagina = 5;

    // A hidden view counts as having no rows, so neither the arrows nor Enter act on a list the
    // user cannot see.
    int filas() const {
        return vista_ && vista_->model() && vista_->isVisible()
                   ? vista_->model()->rowCount(vista_->rootIndex())
                   : 0;
    }

    bool mover(int paso) {
        const int n = filas();
        if (n == 0) return false;
        const QModelIndex actual = vista_->currentIndex();
        // With 8 rows, Page Down from row 6 gives 11, which is clamped to 7. With no current row,
        // any downward key starts at row 0 and any upward key at the last one.
        int fila = actual.isValid() ? actual.row() + paso : (paso > 0 ? 0 : n - 1);
        fila = std::clamp(fila, 0, n - 1);
        const QModelIndex nuevo = vista_->model()->index(fila, 0, vista_->rootIndex());
        vista_->setCurrentIndex(nuevo);
        vista_->scrollTo(nuevo);
        movido_ = true;
        return true;
    }

    bool elegirActual() {
        if (filas() == 0 || !eleccion_.fila) return false;
        const QModelIndex actual = vista_->currentIndex();
        if (!actual.isValid()) return false;
        eleccion_.fila(actual.row());
        return true;
    }

    // Returns true only if something was chosen, which consumes the Enter; false lets the field
    // receive it. When `codigoExacto` finds nothing, the current row is still tried if
    // `filaActualSinFlechas` allows it.
    bool elegir() {
        // La fila a la que el usuario llegó con las flechas gana: un lector nunca las pulsa.
        if (movido_ && elegirActual()) return true;
        const QString texto = campo_->text().trimmed();
        if (eleccion_.codigoExacto && !texto.isEmpty() && eleccion_.codigoExacto(texto)) return true;
        return eleccion_.filaActualSinFlechas && elegirActual();
    }

    QPointer<QLineEdit> campo_;
    QObject* const objetoCampo_;
    QPointer<QAbstractItemView> vista_;
    EleccionConTeclado eleccion_;
    // Las flechas movieron la fila actual desde lo último que se tecleó.
    bool movido_ = false;
};

} // namespace

void elegirConTeclado(QLineEdit* campo, QAbstractItemView* vista, EleccionConTeclado eleccion) {
    if (!campo || !vista) return;
    new FiltroEleccionConTeclado(campo, vista, std::move(eleccion));
}

bool esVisorDe(const QObject* objeto, const QAbstractScrollArea* vista) {
    // Only pointers are compared here, so `vista` is not dereferenced. During its destruction the
    // cast below yields null, since the parent has stopped being a scroll area.
    if (!objeto || !vista || objeto->parent() != vista) return false;
    const auto* area = qobject_cast<const QAbstractScrollArea*>(objeto->parent());
    return area && area->viewport() == objeto;
}

void pintarTarjetaDeLista(QPainter* p, const QRect& tarjeta, bool enfocada) {
    const auto& t = AppTheme::actual();
    const qreal borde = qMax<qreal>(t.tarjeta.borde.ancho, enfocada ? 2 : 0);
    p->setPen(borde > 0 ? QPen(enfocada ? t.colores.primary : t.tarjeta.borde.color, borde)
                        : QPen(Qt::NoPen));
    p->setBrush(t.tarjeta.fondo);
    // The pen is centred on the path, so the box shrinks by half its width: a border of 2 moves
    // each side in by 1 and stays within `tarjeta`.
    const QRectF caja = QRectF(tarjeta).adjusted(borde / 2, borde / 2, -borde / 2, -borde / 2);
    p->drawRoundedRect(caja, t.tarjeta.radio, t.tarjeta.radio);
}

} // namespace nuvra
