#include "modulos/configuracion/impresoras_bluetooth/modulo_impresoras_bluetooth_controller.h"

#include "core/impresion/cabeza_impresora.h"
#include "core/impresion/cola_impresion_service.h"
#include "core/impresion/impresora_destino.h"
#include "core/impresion/impresora_red_io.h"
#include "core/pdf/bloque_pdf.h"
#include "core/pdf/documento_pdf.h"
#include <QPdfWriter>
#include "core/pdf/tema_pdf.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_snackbar.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/segundo_plano.h"

#include <QDebug>
#include <exception>

namespace nuvra {

namespace {

QString textoDe(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

// Ejecuta una prueba con su bandera: una segunda llamada mientras corre no hace nada, y la
// bandera se apaga pase lo que pase.
class Ocupado {
public:
    Ocupado(QProperty<bool>& bandera, std::shared_ptr<bool> vivo)
        : bandera_(bandera)
        , vivo_(std::move(vivo)) {
        bandera_ = true;
    }
    ~Ocupado() {
        if (*vivo_) bandera_ = false;
    }

private:
    QProperty<bool>& bandera_;
    std::shared_ptr<bool> vivo_;
};

QString mmTexto(double mm) {
    return TamanoEtiqueta::mm(mm);
}

} // namespace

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

ModuloImpresorasBluetoothController::ModuloImpresorasBluetoothController()
    : ajustes(buscar<AppSettingsService>())
    , impresion(&ajustes)
    , etiquetas(&ajustes) {}

ModuloImpresorasBluetoothController::~ModuloImpresorasBluetoothController() {
    *vivo_ = false;
}

void ModuloImpresorasBluetoothController::onInit() {
    ipCtrl = ajustes.impresoraIp.value();
    puertoCtrl = QString::number(ajustes.impresoraPuerto.value());
    if (auto* nav = Navegador::actual()) {
        const QVariant args = nav->argumentos();
        if (args.typeId() == QMetaType::QVariantMap &&
            args.toMap().value(QStringLiteral("seccion")).toString() == QLatin1String("etiquetas"))
            seccion = QStringLiteral("etiquetas");
    }
    const ConfigImpresoraEtiquetas c = configEtiquetas();
    ipEtiquetasCtrl = c.ip;
    puertoEtiquetasCtrl = QString::number(c.puerto);
    anchoCtrl = mmTexto(c.anchoMm);
    altoCtrl = mmTexto(c.altoMm);
    lanzar(buscarImpresorasSistema(true), QStringLiteral("Impresoras"));
}

void ModuloImpresorasBluetoothController::onClose() {}

// --- Lectura ---

QString ModuloImpresorasBluetoothController::tipo() const {
    return normalizarImpresoraTipo(ajustes.impresoraTipo.value(), true);
}

ConfigImpresoraEtiquetas ModuloImpresorasBluetoothController::configEtiquetas() const {
    return ajustes.configEtiquetas.value();
}

ColaImpresionService& ModuloImpresorasBluetoothController::cola() {
    return ColaImpresionService::compartida();
}

bool ModuloImpresorasBluetoothController::autocorte() const {
    return autocorteEfectivo(ajustes.impresoraAutocorte.value(), tipo());
}

const DriverPerfilOption& ModuloImpresorasBluetoothController::perfilActual() const {
    const QString guardado = ajustes.impresoraDriverPerfil.value().trimmed().toUpper();
    for (const auto& p : DriverPerfilOption::todos())
        if (p.codigo == guardado) return p;
    return DriverPerfilOption::todos().first();
}

// --- Tickets ---

QCoro::Task<> ModuloImpresorasBluetoothController::buscarImpresorasSistema(bool silencioso) {
    if (buscandoImpresoras.value()) co_return;
    const auto vivo = vivo_;
    Ocupado ocupado(buscandoImpresoras, vivo);
    try {
        auto lectura = ImpresionSistemaPlataforma::actual().impresoras();
        const QList<ImpresoraSistema> todas = co_await std::move(lectura);
        if (!*vivo) co_return;
        QList<ImpresoraSistema> disponibles;
        for (const auto& i : todas)
            if (i.disponible) disponibles << i;
        impresorasSistema = disponibles;
        if (!silencioso && disponibles.isEmpty())
            AppSnackbar::banner(QStringLiteral("Impresoras"), QStringLiteral("Windows no reporta impresoras instaladas."));
    } catch (const std::exception& e) {
        if (!*vivo) co_return;
        qDebug().noquote() << QStringLiteral("[impresoras windows] listPrinters: ") + textoDe(e);
        if (!silencioso)
            AppSnackbar::banner(QStringLiteral("Impresoras"), QStringLiteral("No se pudo leer la lista: ") + textoDe(e));
    }
}

std::optional<RedImpresoraGuardada> ModuloImpresorasBluetoothController::guardarRed() {
    const QString ip = ipCtrl.value().trimmed();
    if (!hostImpresoraValido(ip)) {
        AppSnackbar::banner(QStringLiteral("Impresora de red"), QStringLiteral("Escribe una IP válida, ej. 192.168.1.50"));
        return std::nullopt;
    }
    bool numero = false;
    int puerto = puertoCtrl.value().trimmed().toInt(&numero);
    if (!numero || puerto < 1 || puerto > 65535) puerto = 9100;
    puertoCtrl = QString::number(puerto);
    ajustes.guardarImpresoraRed(ip, puerto);
    return RedImpresoraGuardada{ip, puerto};
}

QCoro::Task<> ModuloImpresorasBluetoothController::probarConexionRed() {
    if (probandoRed.value()) co_return;
    const auto red = guardarRed();
    if (!red) co_return;
    const auto vivo = vivo_;
    Ocupado ocupado(probandoRed, vivo);
    const QString destino = red->ip + u':' + QString::number(red->puerto);
    try {
        co_await enviarBytesImpresoraRed(red->ip, red->puerto);
        if (!*vivo) co_return;
        AppSnackbar::banner(QStringLiteral("Impresora de red"), QStringLiteral("Conexión correcta con ") + destino);
    } catch (const std::exception& e) {
        if (!*vivo) co_return;
        qDebug().noquote() << QStringLiteral("[impresora red] ") + destino + u' ' + textoDe(e);
        AppSnackbar::banner(QStringLiteral("Impresora de red"),
                            QStringLiteral("No responde ") + destino +
                                QStringLiteral(". Revisa que esté encendida y en la misma red."));
    }
}

void ModuloImpresorasBluetoothController::cambiarTipo(const QString& t) {
    ajustes.guardarImpresoraTipo(t);
}

void ModuloImpresorasBluetoothController::elegirImpresoraTicket(const std::optional<ImpresoraSistema>& i) {
    ajustes.guardarImpresoraSistemaTicket(i ? i->nombre : QString(), i ? i->url : QString());
}

void ModuloImpresorasBluetoothController::elegirImpresoraHoja(const std::optional<ImpresoraSistema>& i) {
    ajustes.guardarImpresoraSistemaHoja(i ? i->nombre : QString(), i ? i->url : QString());
}

QCoro::Task<> ModuloImpresorasBluetoothController::imprimirPrueba() {
    if (imprimiendoPrueba.value()) co_return;
    if (tipo() == QLatin1String("RED") && !guardarRed()) co_return;
    const auto vivo = vivo_;
    Ocupado ocupado(imprimiendoPrueba, vivo);
    try {
        co_await impresion.imprimirPrueba();
    } catch (const std::exception& e) {
        if (!*vivo) co_return;
        qDebug().noquote() << QStringLiteral("[impresora prueba] ") + textoDe(e);
        AppSnackbar::banner(QStringLiteral("Prueba"), QStringLiteral("No se pudo imprimir: ") + textoDe(e));
    }
}

QCoro::Task<QByteArray> ModuloImpresorasBluetoothController::pdfPruebaHoja(QString nombreImpresora,
                                                                          QDateTime momento) {
    const QString destino = nombreImpresora.trimmed().isEmpty()
                                ? QStringLiteral("Destino: diálogo de impresión")
                                : QStringLiteral("Destino: ") + nombreImpresora.trimmed();
    const QString fecha = QStringLiteral("Fecha: ") + momento.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    const TemaPdf tema = co_await temaPdf();
    // Una sola página de tres renglones: se arma aquí mismo.
    co_return [&] {
        const QSizeF carta(612, 792);
        EscritorPdf escritor(QStringLiteral("prueba_hoja"));
        ContextoPdf ctx{tema, &escritor.writer()};
        EstiloTramoPdf titulo;
        titulo.tamano = 20;
        titulo.negrita = true;
        EstiloTramoPdf cuerpo;
        cuerpo.tamano = 12;
        const auto diseno = columnaPdf({textoPdf(QStringLiteral("Nuvra · Prueba de hoja carta"), titulo),
                                        espacioVerticalPdf(12), textoPdf(destino, cuerpo), textoPdf(fecha, cuerpo)})
                                .disenar(ctx, LimitesPdf::hasta(carta.width() - 144, carta.height() - 144));
        diseno->pintar(escritor.nuevaPagina(carta), QPointF(72, 72), ctx);
        return escritor.terminar();
    }();
}

QCoro::Task<> ModuloImpresorasBluetoothController::imprimirPruebaHoja() {
    if (probandoHoja.value()) co_return;
    const auto vivo = vivo_;
    Ocupado ocupado(probandoHoja, vivo);
    try {
        QByteArray pdf = co_await pdfPruebaHoja(ajustes.impresoraSistemaHojaNombre.value(), ahora());
        if (!*vivo) co_return;
        co_await impresion.imprimirPdfHoja(std::move(pdf), QStringLiteral("prueba_hoja"));
    } catch (const std::exception& e) {
        if (!*vivo) co_return;
        qDebug().noquote() << QStringLiteral("[impresora prueba hoja] ") + textoDe(e);
        AppSnackbar::banner(QStringLiteral("Prueba"), QStringLiteral("No se pudo imprimir: ") + textoDe(e));
    }
}

void ModuloImpresorasBluetoothController::cambiarAbrirCajon(bool valor) {
    ajustes.guardarImpresoraAbrirCajon(valor);
}

QCoro::Task<> ModuloImpresorasBluetoothController::probarCajon() {
    if (probandoCajon.value()) co_return;
    const auto vivo = vivo_;
    Ocupado ocupado(probandoCajon, vivo);
    try {
        co_await impresion.abrirCajon(true);
        if (!*vivo) co_return;
        AppSnackbar::banner(QStringLiteral("Cajón"), QStringLiteral("Pulso enviado al cajón."));
    } catch (const std::exception& e) {
        if (!*vivo) co_return;
        qDebug().noquote() << QStringLiteral("[cajon prueba] ") + textoDe(e);
        AppSnackbar::banner(QStringLiteral("Cajón"), QStringLiteral("No se pudo abrir: ") + textoDe(e));
    }
}

// --- Bluetooth ---

namespace {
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

void ModuloImpresorasBluetoothController::limpiarImpresoraGuardada() {
    ajustes.limpiarImpresoraSeleccionada();
    AppSnackbar::banner(QStringLiteral("Impresora"), QStringLiteral("Configuración de impresora limpiada"));
}

// --- Papel y driver ---

void ModuloImpresorasBluetoothController::cambiarAnchoMm(int mm) {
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
void ModuloImpresorasBluetoothController::cambiarCabezaFamilia(const QString& familia) {
    ajustes.guardarCabezaImpresora(CambioCabezaImpresora{.familia = familia});
}
void ModuloImpresorasBluetoothController::cambiarCabezaDensidad(int densidad) {
    ajustes.guardarCabezaImpresora(CambioCabezaImpresora{.densidad = densidad});
}
void ModuloImpresorasBluetoothController::cambiarCabezaVelocidad(int velocidad) {
    ajustes.guardarCabezaImpresora(CambioCabezaImpresora{.velocidad = velocidad});
}

void ModuloImpresorasBluetoothController::moverMargen(bool izquierdo, double pasoMm) {
    double izq = normalizarMargenImpresoraMm(ajustes.impresoraMargenIzqMm.value());
    double der = normalizarMargenImpresoraMm(ajustes.impresoraMargenDerMm.value());
    (izquierdo ? izq : der) += pasoMm;
    ajustes.guardarImpresoraMargenes(izq, der);
}

QCoro::Task<> ModuloImpresorasBluetoothController::imprimirPruebaModelos() {
    if (probandoModelos.value()) co_return;
    if (tipo() == QLatin1String("RED") && !guardarRed()) co_return;
    const auto vivo = vivo_;
    Ocupado ocupado(probandoModelos, vivo);
    try {
        co_await impresion.imprimirPruebaModelos();
    } catch (const std::exception& e) {
        if (!*vivo) co_return;
        qDebug().noquote() << QStringLiteral("[impresora prueba modelos] ") + textoDe(e);
        AppSnackbar::banner(QStringLiteral("Prueba de modelos"), QStringLiteral("No se pudo imprimir: ") + textoDe(e));
    }
}

} // namespace nuvra
