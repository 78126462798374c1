#include "core/ui/dialogo_kit.h"

#include "core/ui/app_snackbar.h"
#include "marco/lanzar.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QShortcut>
#include <qcoro/qcorosignal.h>

namespace nuvra {

namespace {

// Las capas abiertas dentro de sus ventanas, de abajo hacia arriba.
QList<QPointer<DialogoKit>>& capasAbiertas() {
    static QList<QPointer<DialogoKit>> c;
    return c;
}

bool dentroDe(const QObject* objeto, const QWidget* capa) {
    const auto* w = qobject_cast<const QWidget*>(objeto);
    return w && (w == capa || capa->isAncestorOf(w));
}

// Con una capa abierta, los atajos de teclado de lo que queda debajo no se disparan, como no
// se disparaban con la ventana modal de antes.
class FiltroAtajosBajoCapa : public QObject {
public:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() != QEvent::Shortcut) return false;
        DialogoKit* tope = DialogoKit::tope();
        if (!tope) return false;
        if (auto* atajo = qobject_cast<QShortcut*>(objeto)) return !dentroDe(atajo->parent(), tope);
        if (auto* accion = qobject_cast<QAction*>(objeto)) {
            for (QObject* asociado : accion->associatedObjects())
                if (dentroDe(asociado, tope)) return false;
            return !dentroDe(accion->parent(), tope);
        }
        return false;
    }
};

void instalarFiltroAtajos() {
    static FiltroAtajosBajoCapa* filtro = nullptr;
    if (filtro || !qApp) return;
    filtro = new FiltroAtajosBajoCapa;
    filtro->setParent(qApp);
    qApp->installEventFilter(filtro);
}

} // namespace

DialogoKit::DialogoKit(QWidget* ventana, bool translucido)
    : QDialog(ventana, Qt::Dialog | Qt::FramelessWindowHint)
    , ventana_(ventana) {
    if (ventana) {
        // Una capa dentro de la ventana y no una ventana aparte: el velo se compone con lo de
        // debajo sin depender de que el escritorio mezcle ventanas transparentes (sin un
        // compositor, una ventana translúcida se pinta negra).
        setWindowFlags(Qt::Widget);
        // Translúcida: no pinta fondo (ni el de la hoja de estilo de los diálogos) y deja ver
        // la ventana bajo su velo.
        setAttribute(Qt::WA_NoSystemBackground, translucido);
        setAutoFillBackground(!translucido);
        setFocusPolicy(Qt::StrongFocus);
        ventana->installEventFilter(this);
        instalarFiltroAtajos();
    } else {
        setWindowModality(Qt::WindowModal);
        if (translucido) {
            setAttribute(Qt::WA_TranslucentBackground);
            setAttribute(Qt::WA_NoSystemBackground);
        }
    }
}

DialogoKit::~DialogoKit() {
    capasAbiertas().removeAll(this);
    // Destruido sin cerrarse (se cerró su ventana): quien espera no debe quedarse colgado.
    if (!estado_->terminado) {
        estado_->terminado = true;
        estado_->resultado.reset();
        Q_EMIT estado_->listo();
    }
}

DialogoKit* DialogoKit::tope() {
    auto& capas = capasAbiertas();
    for (qsizetype i = capas.size() - 1; i >= 0; --i)
        if (capas[i] && capas[i]->isVisible()) return capas[i];
    return nullptr;
}

void DialogoKit::cerrarCon(std::any valor) {
    if (estado_->terminado) return;
    if (guardado_ && valor.has_value()) {
        lanzar(guardarYCerrar_(std::move(valor)), QStringLiteral("Guardar"));
        return;
    }
    estado_->resultado = std::move(valor);
    done(estado_->resultado.has_value() ? QDialog::Accepted : QDialog::Rejected);
}

// Sigue abierto hasta saber si el servidor tomó lo aceptado.
QCoro::Task<> DialogoKit::guardarYCerrar_(std::any valor) {
    if (guardando_) {
        AppSnackbar::banner(QStringLiteral("Guardar"), QStringLiteral("Espera a que termine el cambio en curso"));
        co_return;
    }
    QPointer<DialogoKit> yo(this);
    const auto ponerGuardando = [&yo](bool g) {
        if (!yo) return;
        yo->guardando_ = g;
        Q_EMIT yo->guardandoCambio(g);
    };
    ponerGuardando(true);
    bool guardo = false;
    try {
        // Una copia: el diálogo (y con él su función) puede borrarse mientras se guarda.
        const Guardado guardado = guardado_;
        auto tarea = guardado(valor);
        guardo = co_await std::move(tarea);
    } catch (...) {
        ponerGuardando(false);
        throw;
    }
    ponerGuardando(false);
    if (!yo || !guardo || estado_->terminado) co_return;
    estado_->resultado = std::move(valor);
    done(QDialog::Accepted);
}

void DialogoKit::done(int resultado) {
    if (estado_->terminado) return;
    estado_->terminado = true;
    QDialog::done(resultado);
    Q_EMIT estado_->listo();
}

QCoro::Task<std::any> DialogoKit::abrirYEsperar(DialogoKit* dialogo) {
    QPointer<DialogoKit> d = dialogo;
    auto estado = dialogo->estado();
    dialogo->show();
    dialogo->raise();
    if (dialogo->isWindow()) dialogo->activateWindow();
    if (!estado->terminado) co_await qCoro(estado.get(), &Estado::listo);
    if (d) d->deleteLater();
    co_return estado->resultado;
}

void DialogoKit::showEvent(QShowEvent* evento) {
    cubrirVentana();
    QDialog::showEvent(evento);
    if (isWindow()) return;
    cubrirVentana();
    raise();
    capasAbiertas().removeAll(this);
    capasAbiertas().append(this);
    // El teclado pasa a la capa: el primer control que lo acepte, o la capa misma (Esc).
    QWidget* foco = QApplication::focusWidget();
    if (foco && !dentroDe(foco, this)) focoPrevio_ = foco;
    if (!foco || !dentroDe(foco, this)) {
        QWidget* primero = nullptr;
        for (QWidget* w : findChildren<QWidget*>())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabled()) {
                primero = w;
                break;
            }
        (primero ? primero : static_cast<QWidget*>(this))->setFocus(Qt::PopupFocusReason);
    }
}

void DialogoKit::hideEvent(QHideEvent* evento) {
    QDialog::hideEvent(evento);
    if (isWindow()) return;
    const bool teniaFoco = QApplication::focusWidget() && dentroDe(QApplication::focusWidget(), this);
    capasAbiertas().removeAll(this);
    if (!teniaFoco) return;
    if (DialogoKit* debajo = tope())
        debajo->setFocus(Qt::PopupFocusReason);
    else if (focoPrevio_ && focoPrevio_->isVisible())
        focoPrevio_->setFocus(Qt::PopupFocusReason);
}

void DialogoKit::keyPressEvent(QKeyEvent* evento) {
    QDialog::keyPressEvent(evento);
    // Lo que la capa no usa no sigue a la ventana de debajo.
    if (!isWindow()) evento->accept();
}

bool DialogoKit::focusNextPrevChild(bool siguiente) {
    if (isWindow()) return QDialog::focusNextPrevChild(siguiente);
    // El tabulador da vueltas dentro de la capa, sin pasar a lo que queda debajo.
    QList<QWidget*> orden;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabled())
            orden << w;
    if (orden.isEmpty()) return true;
    const qsizetype i = orden.indexOf(QApplication::focusWidget());
    const qsizetype n = orden.size();
    const qsizetype j = i < 0 ? (siguiente ? 0 : n - 1) : (i + (siguiente ? 1 : n - 1)) % n;
    orden[j]->setFocus(siguiente ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void DialogoKit::cubrirVentana() {
    if (!ventana_) return;
    setGeometry(isWindow() ? ventana_->geometry() : ventana_->rect());
}

bool DialogoKit::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == ventana_ && (evento->type() == QEvent::Move || evento->type() == QEvent::Resize))
        cubrirVentana();
    return QDialog::eventFilter(objeto, evento);
}

} // namespace nuvra
