#include "core/ui/dialogo_kit.h"

#include "core/ui/app_snackbar.h"
#include "core/ui/vigia_foco.h"
#include "marco/alcance.h"
#include "marco/lanzar.h"
#include "marco/resultado.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>
#include <QShortcut>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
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

// Cuántos escuchan una señal de otro objeto (receivers es protegido; el puntero al miembro
// heredado se puede tomar desde una clase derivada y llamar sobre cualquier QObject).
struct AccesoReceptores : QObject {
    static int de(const QObject* objeto, const char* senal) {
        return (objeto->*(&AccesoReceptores::receivers))(senal);
    }
};

// Un campo de una línea que ya hace algo con Enter (buscar, aceptar): ese Enter es suyo.
bool enterAtendidoPorCampo(const QWidget* foco) {
    auto* linea = qobject_cast<const QLineEdit*>(foco);
    return linea && AccesoReceptores::de(linea, SIGNAL(returnPressed())) > 0;
}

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
        VigiaFoco::instalar();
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
    const auto ponerGuardando = [this](bool g) {
        guardando_ = g;
        Q_EMIT guardandoCambio(g);
    };
    ponerGuardando(true);
    // Una copia: el diálogo (y con él su función) puede borrarse mientras se guarda.
    const Guardado guardado = guardado_;
    auto tarea = guardado(valor);
    const auto guardo = co_await intentar(tarea);
    ponerGuardando(false);
    ignorarFallo(guardo, "quien guarda avisa su falla; el diálogo sigue abierto para volver a intentar");
    if (!guardo || !*guardo || estado_->terminado) co_return;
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
    // a mano: el diálogo no es el dueño de esta espera (lo es quien lo abre, cuyo cierre lo
    // rechaza); puede borrarse por su cuenta mientras se espera.
    QPointer<DialogoKit> d = dialogo;
    auto estado = dialogo->estado();
    dialogo->show();
    dialogo->raise();
    if (dialogo->isWindow()) dialogo->activateWindow();
    // Si se cierra el alcance de quien lo espera (su pantalla o su controlador), el diálogo
    // se rechaza: la espera termina sin valor y con ella la corrutina cancelada.
    if (alcanceEnCursoCerrando()) dialogo->cerrarCon({});
    AlCerrarAlcance alCerrar([d] {
        if (d) d->cerrarCon({});
    });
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
    QWidget* foco = QApplication::focusWidget();
    if (foco && !dentroDe(foco, this)) focoPrevio_ = foco;
    if (!foco || !dentroDe(foco, this)) darFocoInicial();
}

void DialogoKit::darFocoInicial() {
    // Antes de mover el foco: un botón que lo recibe se marca predeterminado por sí solo.
    if (!predeterminado_) predeterminado_ = botonPredeterminado();
    // El primer campo, para que lo tecleado no se pierda; sin campos, el botón que confirma
    // (Enter lo pulsa, y no el primero que se creó); si no, el primer control o la capa (Esc).
    QWidget* primero = focoEnPrimerCampo_ ? primerCampoDeCaptura(this) : static_cast<QWidget*>(this);
    if (!primero && predeterminado_ && predeterminado_->isVisibleTo(this) && predeterminado_->isEnabled())
        primero = predeterminado_;
    if (!primero) {
        const QList<QWidget*> controles = controlesEnOrdenDeLectura(this);
        if (!controles.isEmpty()) primero = controles.first();
    }
    (primero ? primero : static_cast<QWidget*>(this))->setFocus(Qt::OtherFocusReason);
}

QPushButton* DialogoKit::botonPredeterminado() const {
    if (sinPredeterminado_) return nullptr;
    if (predeterminado_) return predeterminado_;
    QPushButton* lleno = nullptr;
    int llenos = 0;
    for (QPushButton* b : findChildren<QPushButton*>()) {
        if (!b->isVisibleTo(this)) continue;
        // Con el foco en un botón, Qt lo marca predeterminado mientras lo tiene: esa marca no
        // es la del diálogo.
        if (b->isDefault() && !b->hasFocus()) return b;
        if (b->property("tipo").toString() == u"lleno") {
            lleno = b;
            ++llenos;
        }
    }
    return llenos == 1 ? lleno : nullptr;
}

void DialogoKit::hideEvent(QHideEvent* evento) {
    QDialog::hideEvent(evento);
    if (isWindow()) return;
    const bool teniaFoco = QApplication::focusWidget() && dentroDe(QApplication::focusWidget(), this);
    capasAbiertas().removeAll(this);
    if (!teniaFoco) return;
    if (DialogoKit* debajo = tope())
        debajo->setFocus(Qt::PopupFocusReason);
    // Cerrado el último, lo que se escanee o teclee va al campo principal de la página (el
    // buscador del editor de ventas), no al botón que abrió el diálogo.
    else if (QWidget* principal = VigiaFoco::campoPrincipalVisible(ventana_))
        principal->setFocus(Qt::PopupFocusReason);
    else if (focoPrevio_ && focoPrevio_->isVisible())
        focoPrevio_->setFocus(Qt::PopupFocusReason);
}

void DialogoKit::keyPressEvent(QKeyEvent* evento) {
    const bool enter = evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter;
    const auto mods = evento->modifiers() & ~Qt::KeypadModifier;
    if (enter && mods == Qt::NoModifier) {
        // Llega aquí lo que un campo no usó; un botón con el foco se pulsa él mismo con Enter.
        QPushButton* boton =
            enterAtendidoPorCampo(QApplication::focusWidget()) ? nullptr : botonPredeterminado();
        if (boton && boton->isVisible() && boton->isEnabled()) boton->click();
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
    // Lo que la capa no usa no sigue a la ventana de debajo.
    if (!isWindow()) evento->accept();
}

bool DialogoKit::focusNextPrevChild(bool siguiente) {
    // El tabulador da vueltas dentro del diálogo, sin pasar a lo que queda debajo.
    if (moverFocoEnOrdenDeLectura(this, siguiente, true)) return true;
    return isWindow() ? QDialog::focusNextPrevChild(siguiente) : true;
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

// --- Orden de lectura ---

namespace {

bool tomaTabulador(const QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

class Recorrido {
public:
    explicit Recorrido(const QWidget* raiz)
        : raiz_(raiz) {}

    QList<QWidget*> salida;

    void contenidoDe(const QWidget* w) {
        if (QLayout* l = w->layout()) acomodo(l);
        // Lo que no está en un acomodo (piezas colocadas a mano) va después, en su orden.
        for (QObject* hijo : w->children())
            if (auto* h = qobject_cast<QWidget*>(hijo)) widget(h);
    }

private:
    void widget(QWidget* w) {
        if (vistos_.contains(w)) return;
        vistos_.insert(w);
        if (w->isWindow() || !w->isVisibleTo(raiz_)) return;
        if (auto* desliza = qobject_cast<QScrollArea*>(w)) {
            if (QWidget* interior = desliza->widget()) {
                vistos_.insert(desliza->viewport());
                widget(interior);
            }
            return;
        }
        if (tomaTabulador(w)) {
            if (w->isEnabled()) salida << w;
            return;
        }
        contenidoDe(w);
    }

    void acomodo(QLayout* l) {
        QList<QLayoutItem*> items;
        if (auto* rejilla = qobject_cast<QGridLayout*>(l)) {
            struct Celda {
                int fila, columna;
                QLayoutItem* item;
            };
            QList<Celda> celdas;
            for (int i = 0; i < rejilla->count(); ++i) {
                int f = 0, c = 0, nf = 0, nc = 0;
                rejilla->getItemPosition(i, &f, &c, &nf, &nc);
                celdas.append({f, c, rejilla->itemAt(i)});
            }
            std::stable_sort(celdas.begin(), celdas.end(), [](const Celda& a, const Celda& b) {
                return a.fila != b.fila ? a.fila < b.fila : a.columna < b.columna;
            });
            for (const Celda& c : celdas)
                items << c.item;
        } else {
            for (int i = 0; i < l->count(); ++i)
                items << l->itemAt(i);
            if (auto* caja = qobject_cast<QBoxLayout*>(l);
                caja && (caja->direction() == QBoxLayout::RightToLeft ||
                         caja->direction() == QBoxLayout::BottomToTop))
                std::reverse(items.begin(), items.end());
        }
        for (QLayoutItem* item : items) {
            if (QWidget* w = item->widget())
                widget(w);
            else if (QLayout* interno = item->layout())
                acomodo(interno);
        }
    }

    const QWidget* raiz_;
    QSet<const QWidget*> vistos_;
};


// El control de la lista que tiene el foco (o contiene al que lo tiene), o -1.
qsizetype posicionDelFoco(const QList<QWidget*>& orden, const QWidget* foco) {
    for (qsizetype i = 0; i < orden.size(); ++i)
        if (orden[i] == foco || orden[i]->isAncestorOf(foco)) return i;
    return -1;
}

// El primer control de la ventana fuera de `raiz` después (o antes) de él en la cadena de foco.
QWidget* vecinoFueraDe(QWidget* raiz, bool siguiente) {
    QWidget* w = raiz;
    for (;;) {
        w = siguiente ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == raiz) return nullptr;
        if (raiz->isAncestorOf(w)) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->focusProxy())
            return w;
    }
}

} // namespace

bool esCampoDeCaptura(const QWidget* w) {
    if (auto* l = qobject_cast<const QLineEdit*>(w)) return !l->isReadOnly();
    if (auto* a = qobject_cast<const QPlainTextEdit*>(w)) return !a->isReadOnly();
    if (auto* t = qobject_cast<const QTextEdit*>(w)) return !t->isReadOnly();
    if (auto* n = qobject_cast<const QAbstractSpinBox*>(w)) return !n->isReadOnly();
    // En un grupo de opciones, la marcada: las flechas cambian de opción desde ahí.
    if (auto* r = qobject_cast<const QRadioButton*>(w)) return r->isChecked();
    return qobject_cast<const QComboBox*>(w) != nullptr;
}

QList<QWidget*> controlesEnOrdenDeLectura(const QWidget* raiz) {
    if (!raiz) return {};
    Recorrido r(raiz);
    r.contenidoDe(raiz);
    return r.salida;
}

QWidget* primerCampoDeCaptura(const QWidget* raiz) {
    for (QWidget* w : controlesEnOrdenDeLectura(raiz))
        if (esCampoDeCaptura(w)) return w;
    return nullptr;
}

bool moverFocoEnOrdenDeLectura(QWidget* raiz, bool siguiente, bool darVuelta) {
    QWidget* foco = QApplication::focusWidget();
    if (!raiz || !foco || !(foco == raiz || raiz->isAncestorOf(foco))) return false;
    const QList<QWidget*> orden = controlesEnOrdenDeLectura(raiz);
    if (orden.isEmpty()) return false;
    const qsizetype n = orden.size();
    const qsizetype i = posicionDelFoco(orden, foco);
    qsizetype j = i < 0 ? (siguiente ? 0 : n - 1) : i + (siguiente ? 1 : -1);
    if (j < 0 || j >= n) {
        if (!darVuelta) {
            if (QWidget* fuera = vecinoFueraDe(raiz, siguiente)) {
                fuera->setFocus(siguiente ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        }
        j = (j + n) % n;
    }
    orden[j]->setFocus(siguiente ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace nuvra
