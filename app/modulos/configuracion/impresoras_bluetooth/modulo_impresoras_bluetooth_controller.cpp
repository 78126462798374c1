/*
 * Connects the printer settings screen to AppSettingsService: saved values are copied into
 * editable properties, changes are written back, and test prints and connection checks run as
 * coroutines. Network text stays in the Ctrl properties until leerRed_ accepts it, and the ticket
 * and label tests save it first when the type is RED, so a test uses what is on screen. Each of
 * these coroutine actions checks its own busy flag on entry and then holds it with a
 * BanderaOcupado. Failures come back from intentar as values, which go to the debug log and,
 * unless the search is silent, to the user. Label type, network and size are saved by rewriting
 * the whole label configuration.
 */
#include "modulos/configuracion/impresoras_bluetooth/modulo_impresoras_bluetooth_controller.h"

#include "core/formato/formato_moneda.h"
#include "core/impresion/cabeza_impresora.h"
#include "core/impresion/cola_impresion_service.h"
#include "core/impresion/impresora_destino.h"
#include "core/impresion/impresora_red_io.h"
#include "core/pdf/bloque_pdf.h"
#include "core/pdf/documento_pdf.h"
#include "core/pdf/tema_pdf.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "marco/segundo_plano.h"

#include <QDebug>
#include <QPdfWriter>
#include <cmath>
#include <exception>

namespace nuvra {

namespace {

// Turns a caught failure into its own text, with an empty string as the fallback. The result feeds
// the debug log; user messages go through avisarFallo instead.
QString textoDe(const std::exception_ptr& fallo) {
    return textoDeFallo(fallo, QString(), TextoDeFallo::propio);
}

// La falla de una prueba: a la depuración con su marca, y al usuario con su propio texto.
void avisarFalloPrueba(const std::exception_ptr& fallo, const QString& depuracion, const QString& titulo) {
    // noquote keeps QDebug from wrapping the QString in quotes and escaping its characters.
    qDebug().noquote() << depuracion + textoDe(fallo);
    avisarFallo(fallo, {.titulo = titulo,
                        .texto = TextoDeFallo::propio,
                        .prefijo = QStringLiteral("No se pudo imprimir: ")});
}

// Single formatter for the label measures, so the fields look the same whether they are filled on
// opening or after picking a size.
QString mmTexto(double mm) {
    return TamanoEtiqueta::mm(mm);
}

} // namespace

// The list is a function-local static, built on the first call and kept until the program ends, so
// references to its elements stay valid. Two rules hold for new entries: the code must be in upper
// case, because perfilActual upper-cases the saved value before comparing, and the first entry
// doubles as the fallback profile.
const QList<DriverPerfilOption>& DriverPerfilOption::todos() {
    static const QList<DriverPerfilOption> perfiles{
        {QStringLiteral("GENERIC_ESC_POS"), QStringLiteral("Genérico ESC/POS"),
         QStringLiteral("Perfil recomendado para la mayoría de impresoras Bluetooth")},
        {QStringLiteral("EPSON_TM_M30"), QStringLiteral("Epson TM-m30"),
         QStringLiteral("Ajuste de texto optimizado para línea TM-m30")},
        {QStringLiteral("EPSON_TM_P20"), QStringLiteral("Epson TM-P20"),
         QStringLiteral("Ajuste compacto para impresoras portátiles TM-P20")},
        {QStringLiteral("XPRINTER_GENERIC"), QStringLiteral("XPrinter genérico"),
         QStringLiteral("Compatibilidad para equipos XPrinter ESC/POS")},
    };
    return perfiles;
}

// Members are initialised in the order the header declares them, not in the order written here.
// ajustes must stay declared before impresion and etiquetas, since both receive its address.
ModuloImpresorasBluetoothController::ModuloImpresorasBluetoothController()
    : ajustes(buscar<AppSettingsService>())
    , impresion(&ajustes)
    , etiquetas(&ajustes) {}

ModuloImpresorasBluetoothController::~ModuloImpresorasBluetoothController() = default;

// Fills the editable fields from the saved settings, picks the starting section and launches the
// first printer search. The screen reads these properties, so they hold nothing useful until this
// has run.
void ModuloImpresorasBluetoothController::onInit() {
    ipCtrl = ajustes.impresoraIp.value();
    puertoCtrl = QString::number(ajustes.impresoraPuerto.value());
    if (auto* nav = Navegador::actual()) {
        const QVariant args = nav->argumentos();
        // The type is checked before the map is read, so a route opened without arguments, or with
        // another kind of argument, stays on "tickets". "etiquetas" is the one value that changes
        // the section; anything else is ignored.
        if (args.typeId() == QMetaType::QVariantMap &&
            args.toMap().value(QStringLiteral("seccion")).toString() == QLatin1String("etiquetas"))
            seccion = QStringLiteral("etiquetas");
    }
    cargarControlesEtiquetas_();
    // Silent search: the user did not ask for it, so a failure goes just to the debug log and an
    // empty list shows no banner.
    lanzar(buscarImpresorasSistema(true), QStringLiteral("Impresoras"));
}

void ModuloImpresorasBluetoothController::onClose() {}

// --- Lectura ---

QString ModuloImpresorasBluetoothController::tipo() const {
    // The stored type is normalised on every read, which is what lets the rest of the code compare
    // it with the literal "RED" or "SISTEMA".
    return normalizarImpresoraTipo(ajustes.impresoraTipo.value(), true);
}

ConfigImpresoraEtiquetas ModuloImpresorasBluetoothController::configEtiquetas() const {
    return ajustes.configEtiquetas.value();
}

ColaImpresionService& ModuloImpresorasBluetoothController::cola() {
    return ColaImpresionService::compartida();
}

// The effective value depends on the saved switch and on the current printer type, so it can
// differ from impresoraAutocorte itself.
bool ModuloImpresorasBluetoothController::autocorte() const {
    return autocorteEfectivo(ajustes.impresoraAutocorte.value(), tipo());
}

// Compares the saved code without outer spaces and in upper case: " epson_tm_p20 " finds
// EPSON_TM_P20. An empty or unknown code gives the first profile, GENERIC_ESC_POS, so there is a
// valid profile to show in every case. The returned reference points into the static list.
const DriverPerfilOption& ModuloImpresorasBluetoothController::perfilActual() const {
    const QString guardado = ajustes.impresoraDriverPerfil.value().trimmed().toUpper();
    for (const auto& p : DriverPerfilOption::todos())
        if (p.codigo == guardado) return p;
    return DriverPerfilOption::todos().first();
}

// --- Tickets ---

QCoro::Task<> ModuloImpresorasBluetoothController::buscarImpresorasSistema(bool silencioso) {
    // A second request while one is running ends here. The flag is the same property the screen
    // watches to show its button as busy.
    if (buscandoImpresoras.value()) co_return;
    BanderaOcupado ocupado(buscandoImpresoras);
    const auto todas = co_await intentar(ImpresionSistemaPlataforma::actual().impresoras());
    // On failure the method returns before touching impresorasSistema, so the list from the last
    // good search stays on screen.
    if (!todas) {
        qDebug().noquote() << QStringLiteral("[impresoras windows] listPrinters: ") + textoDe(todas.fallo());
        if (!silencioso)
            avisarFallo(todas, {.titulo = QStringLiteral("Impresoras"),
                                .texto = TextoDeFallo::propio,
                                .prefijo = QStringLiteral("No se pudo leer la lista: ")});
        co_return;
    }
    // Printers reported as not available are dropped here, so the emptiness check further down
    // looks at the filtered list.
    QList<ImpresoraSistema> disponibles;
    for (const auto& i : *todas)
        if (i.disponible) disponibles << i;
    impresorasSistema = disponibles;
    if (!silencioso && disponibles.isEmpty())
        AppSnackbar::banner(QStringLiteral("Impresoras"),
                            QStringLiteral("Windows no reporta impresoras instaladas."));
}

// Shared reader for the ticket and label network fields. It validates the host, settles the port
// and returns both, but stores nothing in the settings; that is left to the caller. With an
// invalid host it shows the banner, returns nullopt and leaves the port field as it was.
std::optional<RedImpresoraGuardada> ModuloImpresorasBluetoothController::leerRed_(const QString& texto,
                                                                                  QProperty<QString>& puertoCampo,
                                                                                  const QString& titulo,
                                                                                  const QString& ejemplo) {
    const QString ip = texto.trimmed();
    if (!hostImpresoraValido(ip)) {
        AppSnackbar::banner(titulo, QStringLiteral("Escribe una IP válida, ej. ") + ejemplo);
        return std::nullopt;
    }
    bool numero = false;
    int puerto = puertoCampo.value().trimmed().toInt(&numero);
    // A port that is empty, not a number or outside 1 to 65535 is replaced instead of rejected: ""
    // and "70000" both become 9100, while " 515 " is trimmed and stays 515.
    if (!numero || puerto < 1 || puerto > 65535) puerto = 9100;
    // The port actually used is written back to the field, so the user sees the correction. This
    // also tidies valid input: "09100" becomes "9100".
    puertoCampo = QString::number(puerto);
    return RedImpresoraGuardada{ip, puerto};
}

// Stores the network only when leerRed_ accepts it and returns the same value, so callers can stop
// on nullopt. No caller needs to warn the user, because leerRed_ has already shown the banner.
// What is saved is the trimmed address; ipCtrl keeps the text as typed.
std::optional<RedImpresoraGuardada> ModuloImpresorasBluetoothController::guardarRed() {
    auto red = leerRed_(ipCtrl.value(), puertoCtrl, QStringLiteral("Impresora de red"),
                        QStringLiteral("192.168.1.50"));
    if (red) ajustes.guardarImpresoraRed(red->ip, red->puerto);
    return red;
}

// Abre y cierra la conexión sin mandar nada: solo dice si la impresora contesta.
QCoro::Task<> ModuloImpresorasBluetoothController::probarConexion_(RedImpresoraGuardada red,
                                                                   QProperty<bool>& bandera, QString titulo,
                                                                   QString depuracion) {
    // red, titulo and depuracion are taken by value, so they live in the coroutine frame across
    // the co_await. bandera is a reference and must outlive the coroutine. The flag is not checked
    // here: callers have to do that before calling, or two checks could overlap.
    BanderaOcupado ocupado(bandera);
    const QString destino = red.ip + u':' + QString::number(red.puerto);
    auto envio = enviarBytesImpresoraRed(red.ip, red.puerto);
    const auto enviado = co_await intentar(envio);
    if (!enviado) {
        qDebug().noquote() << depuracion + destino + u' ' + textoDe(enviado.fallo());
        // Lo que dijo el sistema va a la depuración; al usuario, qué revisar.
        avisarFallo(enviado, {.titulo = titulo,
                              .siNo = QStringLiteral("No responde ") + destino +
                                      QStringLiteral(". Revisa que esté encendida y en la misma red."),
                              .texto = TextoDeFallo::fijo});
        co_return;
    }
    AppSnackbar::banner(titulo, QStringLiteral("Conexión correcta con ") + destino);
}

// Saves before testing, so the address that is checked is also the one later tickets will use.
// With an invalid IP it ends without trying to connect and without raising the busy flag.
QCoro::Task<> ModuloImpresorasBluetoothController::probarConexionRed() {
    if (probandoRed.value()) co_return;
    const auto red = guardarRed();
    if (!red) co_return;
    auto prueba = probarConexion_(*red, probandoRed, QStringLiteral("Impresora de red"),
                                  QStringLiteral("[impresora red] "));
    co_await std::move(prueba);
}

// The value is passed on as received; tipo() normalises it when it is read.
void ModuloImpresorasBluetoothController::cambiarTipo(const QString& t) {
    ajustes.guardarImpresoraTipo(t);
}

// nullopt means no fixed printer: it is stored as an empty name and an empty url, so a previous
// choice does not linger. The screen relies on the empty name to tell that no ticket printer has
// been chosen.
void ModuloImpresorasBluetoothController::elegirImpresoraTicket(const std::optional<ImpresoraSistema>& i) {
    ajustes.guardarImpresoraSistemaTicket(i ? i->nombre : QString(), i ? i->url : QString());
}

void ModuloImpresorasBluetoothController::elegirImpresoraHoja(const std::optional<ImpresoraSistema>& i) {
    ajustes.guardarImpresoraSistemaHoja(i ? i->nombre : QString(), i ? i->url : QString());
}

// For a RED printer the typed address is saved first, and an invalid one cancels the test. For
// SISTEMA the network fields are not looked at, so leftover text there does not block the print.
// The flag is raised after that check.
QCoro::Task<> ModuloImpresorasBluetoothController::imprimirPrueba() {
    if (imprimiendoPrueba.value()) co_return;
    if (tipo() == QLatin1String("RED") && !guardarRed()) co_return;
    BanderaOcupado ocupado(imprimiendoPrueba);
    const auto impreso = co_await intentar(impresion.imprimirPrueba());
    if (!impreso)
        avisarFalloPrueba(impreso.fallo(), QStringLiteral("[impresora prueba] "), QStringLiteral("Prueba"));
}

// Builds the test page from its arguments and the PDF theme alone, without reading controller
// state. Both parameters are taken by value because the coroutine can suspend while it waits for
// the theme.
QCoro::Task<QByteArray> ModuloImpresorasBluetoothController::pdfPruebaHoja(QString nombreImpresora,
                                                                          QDateTime momento) {
    const QString destino = nombreImpresora.trimmed().isEmpty()
                                ? QStringLiteral("Destino: diálogo de impresión")
                                : QStringLiteral("Destino: ") + nombreImpresora.trimmed();
    const QString fecha = QStringLiteral("Fecha: ") + momento.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    const TemaPdf tema = co_await temaPdf();
    // Una sola página de tres renglones: se arma aquí mismo.
    co_return [&] {
        // Letter size in points: 8.5 x 11 inches at 72 points per inch gives 612 x 792. The lambda
        // is invoked on the spot and does not suspend, so capturing the locals by reference holds.
        const QSizeF carta(612, 792);
        EscritorPdf escritor(QStringLiteral("prueba_hoja"));
        // ctx keeps a pointer to the writer inside escritor, so escritor has to be declared first
        // and outlive it.
        ContextoPdf ctx{tema, &escritor.writer()};
        EstiloTramoPdf titulo;
        titulo.tamano = 20;
        titulo.negrita = true;
        EstiloTramoPdf cuerpo;
        cuerpo.tamano = 12;
        // The layout limit takes 72 points off each side, 144 per axis, which leaves 468 x 648.
        // The column is then painted at (72, 72), so the margins come out equal on all sides.
        const auto diseno = columnaPdf({textoPdf(QStringLiteral("Nuvra · Prueba de hoja carta"), titulo),
                                        espacioVerticalPdf(12), textoPdf(destino, cuerpo), textoPdf(fecha, cuerpo)})
                                .disenar(ctx, LimitesPdf::hasta(carta.width() - 144, carta.height() - 144));
        diseno->pintar(escritor.nuevaPagina(carta), QPointF(72, 72), ctx);
        return escritor.terminar();
    }();
}

// Two steps that can fail separately: building the PDF and sending it. If the first fails there is
// nothing to print and the method ends there. The flag covers both, so the button stays busy until
// the print call has finished.
QCoro::Task<> ModuloImpresorasBluetoothController::imprimirPruebaHoja() {
    if (probandoHoja.value()) co_return;
    BanderaOcupado ocupado(probandoHoja);
    const QString depuracion = QStringLiteral("[impresora prueba hoja] ");
    auto tarea = pdfPruebaHoja(ajustes.impresoraSistemaHojaNombre.value(), ahora());
    auto pdf = co_await intentar(tarea);
    if (!pdf) {
        avisarFalloPrueba(pdf.fallo(), depuracion, QStringLiteral("Prueba"));
        co_return;
    }
    // The bytes are moved out of the result, so pdf must not be read after this line.
    auto tarea2 = impresion.imprimirPdfHoja(std::move(*pdf), QStringLiteral("prueba_hoja"));
    const auto impreso = co_await intentar(tarea2);
    if (!impreso) avisarFalloPrueba(impreso.fallo(), depuracion, QStringLiteral("Prueba"));
}

void ModuloImpresorasBluetoothController::cambiarAbrirCajon(bool valor) {
    ajustes.guardarImpresoraAbrirCajon(valor);
}

// Reports its failure by hand instead of through avisarFalloPrueba, whose fixed prefix speaks of
// printing and not of opening.
QCoro::Task<> ModuloImpresorasBluetoothController::probarCajon() {
    if (probandoCajon.value()) co_return;
    BanderaOcupado ocupado(probandoCajon);
    const auto abierto = co_await intentar(impresion.abrirCajon(true));
    if (!abierto) {
        qDebug().noquote() << QStringLiteral("[cajon prueba] ") + textoDe(abierto.fallo());
        avisarFallo(abierto, {.titulo = QStringLiteral("Cajón"),
                              .texto = TextoDeFallo::propio,
                              .prefijo = QStringLiteral("No se pudo abrir: ")});
        co_return;
    }
    AppSnackbar::banner(QStringLiteral("Cajón"), QStringLiteral("Pulso enviado al cajón."));
}

// --- Bluetooth ---

namespace {
// Shared answer of the Bluetooth actions that do not exist on the desktop. The methods that call
// it change no setting and no property.
void avisoSinBluetooth() {
    AppSnackbar::banner(QStringLiteral("Impresión"),
                        QStringLiteral("La impresora Bluetooth solo está disponible en la app para Android o iOS."));
}
} // namespace

void ModuloImpresorasBluetoothController::escanearImpresoras() {
    avisoSinBluetooth();
}

void ModuloImpresorasBluetoothController::conectarYGuardar() {
    avisoSinBluetooth();
}

void ModuloImpresorasBluetoothController::desconectarImpresora() {
    avisoSinBluetooth();
}

// Unlike its neighbours, this one does real work on the desktop: it clears the saved selection
// through the settings service before confirming.
void ModuloImpresorasBluetoothController::limpiarImpresoraGuardada() {
    ajustes.limpiarImpresoraSeleccionada();
    AppSnackbar::banner(QStringLiteral("Impresora"), QStringLiteral("Configuración de impresora limpiada"));
}

// --- Papel y driver ---

void ModuloImpresorasBluetoothController::cambiarAnchoMm(int mm) {
    // This setter and the ones below it hand the value to the settings service without checking or
    // adjusting it here; moverMargen is the exception.
    ajustes.guardarImpresoraAnchoMm(mm);
}
void ModuloImpresorasBluetoothController::cambiarTicketNegritas(bool valor) {
    ajustes.guardarTicketNegritas(valor);
}
void ModuloImpresorasBluetoothController::cambiarIntensidad(int nivel) {
    ajustes.guardarImpresoraIntensidad(nivel);
}
void ModuloImpresorasBluetoothController::cambiarEngrosar(bool valor) {
    ajustes.guardarImpresoraEngrosar(valor);
}
void ModuloImpresorasBluetoothController::cambiarWindowsDirecto(bool valor) {
    ajustes.guardarImpresoraWindowsDirecto(valor);
}
void ModuloImpresorasBluetoothController::cambiarAutocorte(bool valor) {
    ajustes.guardarImpresoraAutocorte(valor);
}
void ModuloImpresorasBluetoothController::seleccionarPerfilDriver(const QString& codigo) {
    ajustes.guardarImpresoraDriverPerfil(codigo);
}
void ModuloImpresorasBluetoothController::cambiarAutoConectar(bool valor) {
    ajustes.guardarImpresoraAutoConectar(valor);
}
// The three head setters each name a single field of the change and leave the others at their
// defaults, so one call carries one adjustment.
void ModuloImpresorasBluetoothController::cambiarCabezaFamilia(const QString& familia) {
    ajustes.guardarCabezaImpresora(CambioCabezaImpresora{.familia = familia});
}
void ModuloImpresorasBluetoothController::cambiarCabezaDensidad(int densidad) {
    ajustes.guardarCabezaImpresora(CambioCabezaImpresora{.densidad = densidad});
}
void ModuloImpresorasBluetoothController::cambiarCabezaVelocidad(int velocidad) {
    ajustes.guardarCabezaImpresora(CambioCabezaImpresora{.velocidad = velocidad});
}

// Moves one margin by a step, which may be negative. Both saved margins are normalised first, the
// step is added to the chosen side, and the two are stored together: with 2 and 3 mm, a step of
// 0.5 on the left saves 2.5 and 3.
void ModuloImpresorasBluetoothController::moverMargen(bool izquierdo, double pasoMm) {
    double izq = normalizarMargenImpresoraMm(ajustes.impresoraMargenIzqMm.value());
    double der = normalizarMargenImpresoraMm(ajustes.impresoraMargenDerMm.value());
    (izquierdo ? izq : der) += pasoMm;
    ajustes.guardarImpresoraMargenes(izq, der);
}

// Follows the same order as imprimirPrueba, including saving the network first for RED, but with
// its own flag, so the two tests do not share a busy state.
QCoro::Task<> ModuloImpresorasBluetoothController::imprimirPruebaModelos() {
    if (probandoModelos.value()) co_return;
    if (tipo() == QLatin1String("RED") && !guardarRed()) co_return;
    BanderaOcupado ocupado(probandoModelos);
    const auto impreso = co_await intentar(impresion.imprimirPruebaModelos());
    if (!impreso)
        avisarFalloPrueba(impreso.fallo(), QStringLiteral("[impresora prueba modelos] "),
                          QStringLiteral("Prueba de modelos"));
}

// --- Etiquetas ---

void ModuloImpresorasBluetoothController::cargarControlesEtiquetas_() {
    // Reads the configuration once, so the four fields come from the same saved state.
    const ConfigImpresoraEtiquetas c = configEtiquetas();
    ipEtiquetasCtrl = c.ip;
    puertoEtiquetasCtrl = QString::number(c.puerto);
    anchoCtrl = mmTexto(c.anchoMm);
    altoCtrl = mmTexto(c.altoMm);
}

void ModuloImpresorasBluetoothController::guardarConfigEtiquetas(const ConfigImpresoraEtiquetas& config) {
    ajustes.guardarConfigEtiquetas(config);
}

// The type is normalised before it is stored, unlike the ticket type, which is normalised on
// reading. copyWith starts from the configuration saved at this moment, so the other label
// settings are kept.
void ModuloImpresorasBluetoothController::cambiarTipoEtiquetas(const QString& t) {
    const QString tipoNuevo = normalizarImpresoraTipo(t, true);
    guardarConfigEtiquetas(configEtiquetas().copyWith([&](auto& c) { c.tipo = tipoNuevo; }));
}

void ModuloImpresorasBluetoothController::elegirImpresoraEtiqueta(const std::optional<ImpresoraSistema>& i) {
    ajustes.guardarImpresoraSistemaEtiqueta(i ? i->nombre : QString(), i ? i->url : QString());
}

// Address and port go into one copy and are saved together, so the stored configuration does not
// mix a new address with an old port. As with the ticket printer, nullopt means nothing was saved.
std::optional<RedImpresoraGuardada> ModuloImpresorasBluetoothController::guardarRedEtiquetas() {
    auto red = leerRed_(ipEtiquetasCtrl.value(), puertoEtiquetasCtrl, QStringLiteral("Impresora de etiquetas"),
                        QStringLiteral("192.168.1.60"));
    if (red)
        guardarConfigEtiquetas(configEtiquetas().copyWith([&](auto& c) {
            c.ip = red->ip;
            c.puerto = red->puerto;
        }));
    return red;
}

// Label counterpart of probarConexionRed: it checks its own flag, saves, and leaves raising the
// flag to probarConexion_.
QCoro::Task<> ModuloImpresorasBluetoothController::probarConexionRedEtiquetas() {
    if (probandoRedEtiquetas.value()) co_return;
    const auto red = guardarRedEtiquetas();
    if (!red) co_return;
    auto prueba = probarConexion_(*red, probandoRedEtiquetas, QStringLiteral("Impresora de etiquetas"),
                                  QStringLiteral("[etiquetas red] "));
    co_await std::move(prueba);
}

void ModuloImpresorasBluetoothController::cambiarTamanoEtiqueta(const QString& clave) {
    const ConfigImpresoraEtiquetas nueva = configEtiquetas().conTamano(clave);
    guardarConfigEtiquetas(nueva);
    // The fields are refilled from the configuration just built, so measures typed but not saved
    // are replaced by those of the chosen size.
    anchoCtrl = mmTexto(nueva.anchoMm);
    altoCtrl = mmTexto(nueva.altoMm);
}

bool ModuloImpresorasBluetoothController::guardarTamanoPersonalizado() {
    const auto ancho = parsearMontoCapturado(anchoCtrl.value());
    const auto alto = parsearMontoCapturado(altoCtrl.value());
    // The empty checks come first because || stops at the first true condition, so neither
    // optional is dereferenced without a value. The limits are inclusive: 10 x 5 mm and 200 x 200
    // mm are accepted, 9.9 x 5 is not.
    if (!ancho || !alto || *ancho < 10 || *ancho > 200 || *alto < 5 || *alto > 200) {
        AppSnackbar::banner(QStringLiteral("Etiquetas"), QStringLiteral("Ancho entre 10 y 200 mm y alto entre 5 y 200 mm."));
        return false;
    }
    const double anchoMm = *ancho;
    const double altoMm = *alto;
    guardarConfigEtiquetas(configEtiquetas().copyWith([&](auto& c) {
        // The key changes together with the measures; otherwise the configuration would still name
        // a predefined size that no longer matches them.
        c.claveTamano = QStringLiteral("personalizado");
        c.anchoMm = anchoMm;
        c.altoMm = altoMm;
    }));
    return true;
}

void ModuloImpresorasBluetoothController::usarParaEtiquetas() {
    avisoSinBluetooth();
}

QCoro::Task<> ModuloImpresorasBluetoothController::imprimirPruebaEtiquetas() {
    if (imprimiendoPruebaEtiquetas.value()) co_return;
    // Asks tipoEfectivo for the type instead of reading the tipo field of the configuration. Just
    // when that gives RED are the network fields validated and saved, and an invalid address
    // cancels the print.
    if (EtiquetasImpresionService::tipoEfectivo(configEtiquetas()) == QLatin1String("RED") && !guardarRedEtiquetas())
        co_return;
    BanderaOcupado ocupado(imprimiendoPruebaEtiquetas);
    const auto impreso = co_await intentar(etiquetas.imprimirPrueba());
    if (!impreso)
        avisarFalloPrueba(impreso.fallo(), QStringLiteral("[etiquetas prueba] "),
                          QStringLiteral("Prueba de etiqueta"));
}

} // namespace nuvra
