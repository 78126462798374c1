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
#include <algorithm>

namespace nuvra {

namespace {

constexpr const char* kPropiedadTomaCodigos = "tomaCodigos";
constexpr const char* kPropiedadCampoCifra = "campoCifra";
const QString kTituloLector = QStringLiteral("Lector de códigos");

EntradaLectorTeclado*& entradaActual() {
    static EntradaLectorTeclado* e = nullptr;
    return e;
}

struct ReceptorRegistrado {
    QPointer<QWidget> campo;
    EntradaLectorTeclado::Receptor receptor;
};

// Viven fuera de la pieza: un buscador se registra aunque el lector aún no esté instalado.
QList<ReceptorRegistrado>& receptores() {
    static QList<ReceptorRegistrado> r;
    return r;
}

// El receptor que cuenta en una ventana y si un diálogo lo tapa. Con un diálogo abierto, el de
// ese diálogo (una venta que se arma dentro de él) va primero; si no, el de la página.
struct ReceptorActivo {
    const ReceptorRegistrado* registrado = nullptr;
    bool tapado = false;
};

DialogoKit* capaDe(const QWidget* w) {
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* capa = qobject_cast<DialogoKit*>(p)) return capa;
    return nullptr;
}

ReceptorActivo receptorActivo(const QWidget* ventana) {
    DialogoKit* tope = DialogoKit::tope();
    if (tope && ventana && tope->window() != ventana && tope != ventana) tope = nullptr;
    ReceptorActivo debajo;
    for (const ReceptorRegistrado& r : receptores()) {
        if (!r.campo || VigiaFoco::oculto(r.campo) || !r.campo->isEnabled()) continue;
        if (ventana && r.campo->window() != ventana) continue;
        DialogoKit* capa = capaDe(r.campo);
        if (tope && capa == tope) return {&r, false};
        // Uno dentro de un diálogo de más abajo solo vale si no hay otro en la página.
        if (!debajo.registrado || (!capa && capaDe(debajo.registrado->campo)))
            debajo = {&r, tope != nullptr || capa != nullptr};
    }
    return debajo;
}

EntradaLectorTeclado::EstadoVenta estadoDe(const ReceptorRegistrado& r) {
    return r.receptor.estado ? r.receptor.estado() : EntradaLectorTeclado::EstadoVenta::armando;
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

// La línea interna de un campo compuesto (un número, un combo) vale por el campo.
const QWidget* campoCompuesto(const QWidget* w) {
    const QWidget* padre = w ? w->parentWidget() : nullptr;
    if (padre && (qobject_cast<const QComboBox*>(padre) || qobject_cast<const QAbstractSpinBox*>(padre)))
        return padre;
    return w;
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

// Una tecla que escribe texto: sin Ctrl, Alt ni Meta, salvo AltGr, que en Windows llega como
// Ctrl+Alt (la "@" de un teclado en español, también dentro de un código).
bool escribeTexto(const QKeyEvent* tecla) {
    const auto mods =
        tecla->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier | Qt::GroupSwitchModifier);
    const bool altGr = mods == (Qt::ControlModifier | Qt::AltModifier);
    return (mods == Qt::NoModifier || altGr) && !tecla->isAutoRepeat() && esImprimible(tecla->text());
}

// Lo más que se retiene de una ráfaga: nada que lea un lector es más largo, y un texto pegado
// tecla por tecla llega a su campo en lugar de crecer aquí sin fin.
constexpr qsizetype kMaximoRetenido = 512;

bool esFinal(int tecla) {
    return tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Tab;
}

// Quien recibe esta tecla por primera vez: el foco (o la lista desplegada que tiene el
// teclado), o la ventana cuando nada tiene el foco. Una tecla que nadie usó sube de widget en
// widget y pasa por aquí en cada uno: solo cuenta la primera entrega.
QWidget* destinoDeTecla(QObject* objeto) {
    auto* w = qobject_cast<QWidget*>(objeto);
    if (!w) return nullptr;
    if (QWidget* emergente = QApplication::activePopupWidget()) {
        QWidget* f = emergente->focusWidget() ? emergente->focusWidget() : emergente;
        return w == f ? w : nullptr;
    }
    if (QWidget* foco = QApplication::focusWidget()) return w == foco ? w : nullptr;
    return w->isWindow() ? w : nullptr;
}

} // namespace

EntradaLectorTeclado::EntradaLectorTeclado()
    : QObject(qApp) {
    pausa_.setSingleShot(true);
    pausa_.setTimerType(Qt::PreciseTimer);
    connect(&pausa_, &QTimer::timeout, this, [this] { alVencerPausa_(); });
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

void EntradaLectorTeclado::marcarTomaCodigos(QWidget* campo, ModoCodigo modo) {
    if (!campo) return;
    campo->setProperty(kPropiedadTomaCodigos, modo == ModoCodigo::conEnter ? 1 : 2);
}

std::optional<EntradaLectorTeclado::ModoCodigo> EntradaLectorTeclado::modoCodigo(const QWidget* campo) {
    const QWidget* w = campoCompuesto(campo);
    if (!w) return std::nullopt;
    switch (w->property(kPropiedadTomaCodigos).toInt()) {
    case 1:
        return ModoCodigo::conEnter;
    case 2:
        return ModoCodigo::soloTexto;
    default:
        return std::nullopt;
    }
}

void EntradaLectorTeclado::marcarCampoCifra(QWidget* campo) {
    if (campo) campo->setProperty(kPropiedadCampoCifra, true);
}

bool EntradaLectorTeclado::esCampoCifra(const QWidget* campo) {
    const QWidget* w = campoCompuesto(campo);
    if (!w) return false;
    if (w->property(kPropiedadCampoCifra).toBool() || qobject_cast<const QAbstractSpinBox*>(w)) return true;
    // El teclado de cifras es la marca de todo campo de importe o cantidad del programa.
    const Qt::InputMethodHints pistas = w->inputMethodHints();
    return pistas.testAnyFlags(Qt::ImhFormattedNumbersOnly | Qt::ImhDigitsOnly);
}

void EntradaLectorTeclado::ponerReceptor(QWidget* campo, Receptor receptor) {
    if (!campo) return;
    marcarTomaCodigos(campo);
    auto& lista = receptores();
    lista.removeIf([campo](const ReceptorRegistrado& r) { return !r.campo || r.campo == campo; });
    lista.append({campo, std::move(receptor)});
}

QString EntradaLectorTeclado::textoRechazo(const QString& codigo) {
    return QStringLiteral("No se usó el código ") + codigo +
           QStringLiteral(u": en esta pantalla no hay dónde recibirlo.");
}

QString EntradaLectorTeclado::textoCobrando(const QString& codigo) {
    return QStringLiteral("No se agregó el código ") + codigo +
           QStringLiteral(u": la venta se está cobrando.");
}

QString EntradaLectorTeclado::textoCampoCifra(const QString& codigo) {
    return QStringLiteral("No se usó el código ") + codigo +
           QStringLiteral(u": un campo de cifras (importe, precio, cantidad) no recibe códigos.");
}

QString EntradaLectorTeclado::textoGuardado(const QString& codigo) {
    return QStringLiteral("Código ") + codigo +
           QStringLiteral(u" leído: se buscará en la venta al cerrar esta ventana.");
}

bool EntradaLectorTeclado::eventFilter(QObject* objeto, QEvent* evento) {
    if (reproduciendo_) return false;
    switch (evento->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (QWidget* w = destinoDeTecla(objeto)) return tecla_(w, tecla);
        // Una tecla que va directo a otro widget llega después de lo que ya se tecleó. (La
        // ventana del sistema la ve antes de pasarla al foco, y lo que el foco no usa sube a
        // los de arriba: esas no cuentan.)
        if (!retenidas_.isEmpty() && objeto->isWidgetType() && evento->type() == QEvent::KeyPress &&
            !esSoloModificador(tecla->key()) && !qobject_cast<QWidget*>(objeto)->isAncestorOf(destino_))
            soltar_();
        return false;
    }
    case QEvent::FocusOut:
        // Lo tecleado es del campo que tenía el foco: le llega antes de que otro lo tome.
        if (!retenidas_.isEmpty() && objeto == destino_) soltar_();
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::InputMethod:
        // Lo que la persona tecleó llega antes que su clic.
        if (!retenidas_.isEmpty()) soltar_();
        return false;
    case QEvent::Hide:
        if (!pendientes_.isEmpty() && qobject_cast<DialogoKit*>(objeto) && !entregaProgramada_) {
            entregaProgramada_ = true;
            // Tras cerrarse: quien lo abrió puede abrir otro enseguida, y entonces lo guardado
            // espera a que se cierre ese.
            QTimer::singleShot(0, this, [this] { entregarPendientes(); });
        }
        return false;
    default:
        return false;
    }
}

bool EntradaLectorTeclado::esFinDeRafaga_(const QWidget* destino, qint64 ahoraUs) const {
    return !retenidas_.isEmpty() && destino_ == destino && textoRetenido_.size() >= minimoCaracteres &&
           ahoraUs - ultimaUs_ <= pausaMaximaUs && !textoRetenido_.trimmed().isEmpty();
}

bool EntradaLectorTeclado::tecla_(QWidget* destino, QKeyEvent* tecla) {
    const qint64 ahora = Reloj::actual().ahoraUs();
    const QEvent::Type tipo = tecla->type();
    const auto mods = tecla->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);

    if (tipo == QEvent::KeyRelease) {
        if (soltarTragado_ && tecla->key() == soltarTragado_) {
            soltarTragado_ = 0;
            return true;
        }
        // Lo que se suelta mientras se retiene va detrás de lo retenido, en su orden.
        if (!retenidas_.isEmpty() && destino_ == destino) {
            retener_(tecla);
            return true;
        }
        return false;
    }

    // ShortcutOverride llega antes de cada pulsación: decide si un atajo puede tomarla. Las
    // teclas retenidas y el final de una ráfaga no son de ningún atajo; cualquier otra tecla
    // (F2, Esc, una flecha) va después de lo que la persona ya tecleó.
    const bool antesDeAtajo = tipo == QEvent::ShortcutOverride;
    if (esFinal(tecla->key()) && mods == Qt::NoModifier) {
        if (!esFinDeRafaga_(destino, ahora)) {
            soltar_();
            return false;
        }
        if (antesDeAtajo) {
            tecla->accept();
            return true;
        }
        const QString codigo = textoRetenido_.trimmed();
        pausa_.stop();
        retenidas_.clear();
        textoRetenido_.clear();
        destino_ = nullptr;
        soltarTragado_ = tecla->key();
        atenderEscaneo_(destino, codigo);
        return true;
    }
    if (esSoloModificador(tecla->key())) {
        if (antesDeAtajo || retenidas_.isEmpty() || destino_ != destino) return false;
        retener_(tecla);
        return true;
    }
    // Una tecla que se repite al dejarla pulsada llega tan seguido como un lector, y no lo es.
    if (!escribeTexto(tecla)) {
        soltar_();
        return false;
    }
    if (antesDeAtajo) {
        tecla->accept();
        return true;
    }
    if (!retenidas_.isEmpty() && (destino_ != destino || ahora - ultimaUs_ > pausaMaximaUs ||
                                  textoRetenido_.size() >= kMaximoRetenido))
        soltar_();
    if (retenidas_.isEmpty()) destino_ = destino;
    retener_(tecla);
    textoRetenido_ += tecla->text();
    ultimaUs_ = ahora;
    pausa_.start(int(pausaMaximaUs / 1000) + 1);
    return true;
}

void EntradaLectorTeclado::retener_(const QKeyEvent* tecla) {
    TeclaRetenida t;
    t.tipo = tecla->type();
    t.tecla = tecla->key();
    t.modificadores = tecla->modifiers();
    t.texto = tecla->text();
    t.codigoNativo = tecla->nativeScanCode();
    t.virtualNativa = tecla->nativeVirtualKey();
    t.modificadoresNativos = tecla->nativeModifiers();
    t.repetida = tecla->isAutoRepeat();
    t.cuenta = ushort(std::max(1, tecla->count()));
    retenidas_.append(t);
}

void EntradaLectorTeclado::soltar_() {
    pausa_.stop();
    if (retenidas_.isEmpty()) return;
    const QList<TeclaRetenida> teclas = std::exchange(retenidas_, {});
    const QPointer<QWidget> destino = std::exchange(destino_, nullptr);
    textoRetenido_.clear();
    reproduciendo_ = true;
    for (const TeclaRetenida& t : teclas) {
        // Lo que iba a un campo que ya no existe no va a otro: ahí sería otra orden.
        if (!destino) break;
        QKeyEvent copia(QEvent::Type(t.tipo), t.tecla, t.modificadores, t.codigoNativo, t.virtualNativa,
                        t.modificadoresNativos, t.texto, t.repetida, t.cuenta);
        QCoreApplication::sendEvent(destino, &copia);
    }
    reproduciendo_ = false;
}

void EntradaLectorTeclado::alVencerPausa_() {
    if (retenidas_.isEmpty()) return;
    const qint64 pasado = Reloj::actual().ahoraUs() - ultimaUs_;
    if (pasado > pausaMaximaUs) {
        soltar_();
        return;
    }
    // El reloj del programa aún no cuenta la pausa entera (uno fijado por una prueba): se
    // vuelve a ver cuando falte.
    pausa_.start(int((pausaMaximaUs - pasado) / 1000) + 1);
}

void EntradaLectorTeclado::atenderEscaneo_(QWidget* origen, const QString& codigo) {
    Q_EMIT escaneado(codigo);
    const QPointer<QWidget> vivo(origen);
    // Una lista desplegada (un combo abierto, un menú) se cierra: el código no elige nada en ella.
    for (int i = 0; i < 8 && QApplication::activePopupWidget(); ++i)
        QApplication::activePopupWidget()->close();
    QWidget* destino = QApplication::focusWidget();
    if (!destino) destino = vivo.data();
    const QWidget* ventana = destino ? destino->window() : QApplication::activeWindow();
    const ReceptorActivo activo = receptorActivo(ventana);
    const EstadoVenta estado = activo.registrado ? estadoDe(*activo.registrado) : EstadoVenta::armando;

    if (estado == EstadoVenta::cobrando) {
        AppSnackbar::banner(kTituloLector, textoCobrando(codigo));
        return;
    }
    // El buscador de la venta no es un campo más: lo escaneado en él es de la venta.
    const bool enLaVenta = activo.registrado && activo.registrado->campo == destino;
    if (const auto modo = modoCodigo(destino); modo && !enLaVenta) {
        ponerEnCampo_(destino, codigo, *modo);
        return;
    }
    if (!enLaVenta && esCampoCifra(destino)) {
        AppSnackbar::banner(kTituloLector, textoCampoCifra(codigo));
        return;
    }
    if (!activo.registrado) {
        AppSnackbar::banner(kTituloLector, textoRechazo(codigo));
        return;
    }
    if (activo.tapado || estado == EstadoVenta::ocupada) {
        pendientes_ << codigo;
        ventanaPendientes_ = activo.registrado->campo->window();
        if (activo.tapado) AppSnackbar::banner(kTituloLector, textoGuardado(codigo));
        return;
    }
    entregarA_(activo.registrado->campo, codigo);
}

void EntradaLectorTeclado::entregarA_(QWidget* campo, const QString& codigo) {
    const QPointer<QWidget> vivo(campo);
    std::function<void(QString)> entregar;
    for (const ReceptorRegistrado& r : receptores())
        if (r.campo == campo) entregar = r.receptor.entregar;
    // Copia: entregar puede rehacer el editor, que vuelve a registrar su buscador.
    if (entregar) entregar(codigo);
    if (vivo && !DialogoKit::tope()) vivo->setFocus(Qt::OtherFocusReason);
}

void EntradaLectorTeclado::ponerEnCampo_(QWidget* campo, const QString& codigo, ModoCodigo modo) {
    if (QLineEdit* l = lineaDe(campo)) {
        l->insert(codigo);
    } else if (auto* a = qobject_cast<QPlainTextEdit*>(campo); a && !a->isReadOnly()) {
        a->insertPlainText(codigo);
    } else if (auto* t = qobject_cast<QTextEdit*>(campo); t && !t->isReadOnly()) {
        t->insertPlainText(codigo);
    } else {
        return;
    }
    if (modo != ModoCodigo::conEnter || !campo) return;
    // El Enter del campo, como si lo hubiera pulsado quien escanea (también tras un tabulador).
    const QPointer<QWidget> vivo(campo);
    reproduciendo_ = true;
    QKeyEvent pulsar(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(campo, &pulsar);
    if (vivo) {
        QKeyEvent soltar(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(vivo, &soltar);
    }
    reproduciendo_ = false;
}

void EntradaLectorTeclado::entregarPendientes() {
    entregaProgramada_ = false;
    if (pendientes_.isEmpty()) return;
    const ReceptorActivo activo = receptorActivo(ventanaPendientes_);
    if (!activo.registrado) {
        // Lo que esperaba ya no tiene a dónde ir (se cerró el editor): se dice, no se tira.
        AppSnackbar::banner(kTituloLector,
                            textoRechazo(std::exchange(pendientes_, {}).join(QStringLiteral(", "))));
        return;
    }
    if (activo.tapado) return;
    const EstadoVenta estado = estadoDe(*activo.registrado);
    if (estado == EstadoVenta::cobrando) {
        // La venta que los esperaba se está cobrando: no pasan a la siguiente.
        AppSnackbar::banner(kTituloLector,
                            textoCobrando(std::exchange(pendientes_, {}).join(QStringLiteral(", "))));
        return;
    }
    if (estado == EstadoVenta::ocupada) return;
    const QStringList codigos = std::exchange(pendientes_, {});
    const QPointer<QWidget> campo = activo.registrado->campo;
    for (const QString& codigo : codigos)
        if (campo) entregarA_(campo, codigo);
}

} // namespace nuvra
