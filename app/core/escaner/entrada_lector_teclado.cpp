#include "core/escaner/entrada_lector_teclado.h"

#include "core/ui/app_snackbar.h"
#include "core/ui/dialogo_kit.h"
#include "core/ui/vigia_foco.h"
#include "marco/reloj.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

namespace nuvra {

namespace {

constexpr const char* kPropiedadTomaCodigos = "tomaCodigos";
const QString kTituloLector = QStringLiteral("Lector de códigos");

EntradaLectorTeclado*& entradaActual() {
    static EntradaLectorTeclado* e = nullptr;
    return e;
}

// La línea de texto donde escribe lo que recibe el foco (un combo editable y un campo
// numérico escriben en la suya).
QLineEdit* lineaDe(QWidget* w) {
    if (auto* l = qobject_cast<QLineEdit*>(w)) return l->isReadOnly() ? nullptr : l;
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->isEditable() ? combo->lineEdit() : nullptr;
    if (auto* numero = qobject_cast<QAbstractSpinBox*>(w))
        return numero->isReadOnly() ? nullptr : numero->findChild<QLineEdit*>();
    return nullptr;
}

bool esCampoDeTexto(QWidget* w) {
    if (lineaDe(w)) return true;
    if (auto* a = qobject_cast<QPlainTextEdit*>(w)) return !a->isReadOnly();
    if (auto* t = qobject_cast<QTextEdit*>(w)) return !t->isReadOnly();
    return false;
}

bool esSoloModificador(int tecla) {
    switch (tecla) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

bool esImprimible(const QString& texto) {
    if (texto.isEmpty()) return false;
    for (const QChar c : texto)
        if (!c.isPrint()) return false;
    return true;
}

QString textoGuardado(const QString& codigo) {
    return QStringLiteral("Código ") + codigo +
           QStringLiteral(u" leído: se buscará en la venta al cerrar esta ventana.");
}

} // namespace

EntradaLectorTeclado::EntradaLectorTeclado()
    : QObject(qApp) {
    qApp->installEventFilter(this);
}

EntradaLectorTeclado& EntradaLectorTeclado::instalar() {
    if (!entradaActual()) {
        entradaActual() = new EntradaLectorTeclado;
        QObject::connect(entradaActual(), &QObject::destroyed, [] { entradaActual() = nullptr; });
    }
    return *entradaActual();
}

EntradaLectorTeclado* EntradaLectorTeclado::actual() {
    return entradaActual();
}

void EntradaLectorTeclado::marcarTomaCodigos(QWidget* campo) {
    if (!campo) return;
    instalar();
    campo->setProperty(kPropiedadTomaCodigos, true);
}

bool EntradaLectorTeclado::tomaCodigos(const QWidget* campo) {
    if (!campo) return false;
    if (campo->property(kPropiedadTomaCodigos).toBool()) return true;
    // La línea interna de un campo compuesto (un número, un combo) vale por el campo.
    const QWidget* padre = campo->parentWidget();
    return padre && (qobject_cast<const QComboBox*>(padre) || qobject_cast<const QAbstractSpinBox*>(padre)) &&
           padre->property(kPropiedadTomaCodigos).toBool();
}

void EntradaLectorTeclado::ponerReceptor(QWidget* campo, Receptor receptor) {
    if (!campo) return;
    EntradaLectorTeclado& e = instalar();
    marcarTomaCodigos(campo);
    e.receptores_.removeIf([campo](const ReceptorRegistrado& r) { return !r.campo || r.campo == campo; });
    e.receptores_.append({campo, std::move(receptor)});
}

QString EntradaLectorTeclado::textoRechazo(const QString& codigo) {
    return QStringLiteral("No se usó el código ") + codigo +
           QStringLiteral(u": en esta pantalla no hay dónde recibirlo.");
}

const EntradaLectorTeclado::ReceptorRegistrado*
EntradaLectorTeclado::receptorEn_(const QWidget* ventana) const {
    for (const ReceptorRegistrado& r : receptores_) {
        if (!r.campo || VigiaFoco::oculto(r.campo) || !r.campo->isEnabled()) continue;
        if (!ventana || r.campo->window() == ventana) return &r;
    }
    return nullptr;
}

bool EntradaLectorTeclado::eventFilter(QObject* objeto, QEvent* evento) {
    switch (evento->type()) {
    case QEvent::KeyPress: {
        auto* w = qobject_cast<QWidget*>(objeto);
        QWidget* foco = QApplication::focusWidget();
        // Una tecla que nadie usó sube de widget en widget y pasa por aquí en cada uno: solo
        // cuenta la primera entrega.
        if (!w || (foco ? w != foco : !w->isWindow())) return false;
        return teclaPulsada_(w, static_cast<QKeyEvent*>(evento));
    }
    case QEvent::Hide:
        if (!pendientes_.isEmpty() && qobject_cast<DialogoKit*>(objeto) && !entregaProgramada_) {
            entregaProgramada_ = true;
            // Tras cerrarse: quien lo abrió puede abrir otro enseguida (la forma de pago tras
            // la pregunta de cobro), y entonces lo guardado espera a que se cierre ese.
            QTimer::singleShot(0, this, [this] { entregarPendientes(); });
        }
        return false;
    default:
        return false;
    }
}

bool EntradaLectorTeclado::teclaPulsada_(QWidget* destino, QKeyEvent* tecla) {
    const qint64 ahora = Reloj::actual().ahoraUs();
    const auto mods = tecla->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
    if (enter) {
        const bool esRafaga = mods == Qt::NoModifier && rafaga_.destino == destino &&
                              rafaga_.texto.size() >= minimoCaracteres &&
                              ahora - rafaga_.ultimaUs <= pausaMaximaUs;
        if (!esRafaga) {
            rafaga_ = {};
            return false;
        }
        const QString codigo = rafaga_.texto.trimmed();
        // Donde se escanea a propósito el Enter es el de siempre. Fuera de un diálogo, un
        // campo de texto de una pantalla sin buscador de venta también se queda con lo suyo.
        const bool sigue = tomaCodigos(destino) || (!DialogoKit::tope() && esCampoDeTexto(destino) &&
                                                    !receptorEn_(destino->window()));
        if (sigue || codigo.isEmpty()) {
            rafaga_ = {};
            return false;
        }
        // Quitar lo escrito avisa a quien escucha el campo, y ese puede llevarse el widget.
        const QPointer<QWidget> vivo(destino);
        deshacer_();
        rafaga_ = {};
        if (vivo) atenderRafaga_(destino, codigo);
        return true;
    }
    if (esSoloModificador(tecla->key())) return false;
    const QString texto = tecla->text();
    // Una tecla que se repite al dejarla pulsada llega tan seguido como un lector, y no lo es.
    if (mods != Qt::NoModifier || tecla->isAutoRepeat() || !esImprimible(texto)) {
        rafaga_ = {};
        return false;
    }
    if (rafaga_.destino != destino || rafaga_.texto.isEmpty() || ahora - rafaga_.ultimaUs > pausaMaximaUs) {
        rafaga_ = {};
        rafaga_.destino = destino;
        if (QLineEdit* l = lineaDe(destino)) {
            rafaga_.conCopia = true;
            rafaga_.textoPrevio = l->text();
            rafaga_.cursorPrevio = l->cursorPosition();
        } else if (auto* a = qobject_cast<QPlainTextEdit*>(destino)) {
            rafaga_.conCopia = true;
            rafaga_.textoPrevio = a->toPlainText();
            rafaga_.cursorPrevio = a->textCursor().position();
        } else if (auto* t = qobject_cast<QTextEdit*>(destino)) {
            rafaga_.conCopia = true;
            rafaga_.textoPrevio = t->toPlainText();
            rafaga_.cursorPrevio = t->textCursor().position();
        }
    }
    rafaga_.texto += texto;
    rafaga_.ultimaUs = ahora;
    return false;
}

void EntradaLectorTeclado::deshacer_() {
    if (!rafaga_.conCopia || !rafaga_.destino) return;
    QWidget* w = rafaga_.destino;
    if (QLineEdit* l = lineaDe(w)) {
        if (l->text() == rafaga_.textoPrevio) return;
        l->setText(rafaga_.textoPrevio);
        l->setCursorPosition(rafaga_.cursorPrevio);
        return;
    }
    const auto restaurar = [this](auto* editor) {
        if (editor->toPlainText() == rafaga_.textoPrevio) return;
        editor->setPlainText(rafaga_.textoPrevio);
        QTextCursor cursor = editor->textCursor();
        cursor.setPosition(std::min<int>(rafaga_.cursorPrevio, int(rafaga_.textoPrevio.size())));
        editor->setTextCursor(cursor);
    };
    if (auto* a = qobject_cast<QPlainTextEdit*>(w))
        restaurar(a);
    else if (auto* t = qobject_cast<QTextEdit*>(w))
        restaurar(t);
}

void EntradaLectorTeclado::atenderRafaga_(QWidget* destino, const QString& codigo) {
    const ReceptorRegistrado* r = receptorEn_(destino->window());
    if (!r) {
        AppSnackbar::banner(kTituloLector, textoRechazo(codigo));
        return;
    }
    pendientes_ << codigo;
    ventanaPendientes_ = destino->window();
    if (DialogoKit::tope()) {
        AppSnackbar::banner(kTituloLector, textoGuardado(codigo));
        return;
    }
    entregarPendientes();
}

void EntradaLectorTeclado::entregarPendientes() {
    entregaProgramada_ = false;
    if (pendientes_.isEmpty() || DialogoKit::tope()) return;
    const ReceptorRegistrado* r = receptorEn_(ventanaPendientes_);
    if (!r) {
        // Lo que esperaba ya no tiene a dónde ir (se cerró el editor): se dice, no se tira.
        AppSnackbar::banner(kTituloLector, textoRechazo(pendientes_.join(QStringLiteral(", "))));
        pendientes_.clear();
        return;
    }
    if (r->receptor.libre && !r->receptor.libre()) return;
    const QStringList codigos = std::exchange(pendientes_, {});
    // Copias: entregar puede rehacer el editor, que vuelve a registrar su buscador.
    const QPointer<QWidget> campo = r->campo;
    const std::function<void(QStringList)> entregar = r->receptor.entregar;
    if (entregar) entregar(codigos);
    if (campo && !DialogoKit::tope()) campo->setFocus(Qt::OtherFocusReason);
}

} // namespace nuvra
