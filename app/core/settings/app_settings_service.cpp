#include "core/settings/app_settings_service.h"
#include "marco/entero_acotado.h"

#include "core/auth/ganchos_sesion.h"
#include "core/escaner/lector_codigo.h"
#include "core/impresion/cabeza_impresora.h"
#include "core/impresion/impresora_destino.h"
#include "core/ui/app_snackbar.h"
#include "data/auth/auth_api_service.h"
#include "data/auth/auth_token_provider.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"

#include <QPointer>
#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace nuvra {

namespace {

namespace clave {
const QString modoTema = QStringLiteral("app.theme.mode");
const QString compartirMostrarDisponibilidad = QStringLiteral("app.compartir.mostrar_disponibilidad");
const QString compartirMostrarDescripcion = QStringLiteral("app.compartir.mostrar_descripcion");
const QString compartirAdjuntarImagen = QStringLiteral("app.compartir.adjuntar_imagen");
const QString pdfConImagenesProductos = QStringLiteral("app.pdf.con_imagenes_productos");
const QString ticketMostrarLogoYDatosEmpresa = QStringLiteral("app.ticket.mostrar_logo_datos_empresa");
const QString mostrarClaveProveedorEnApp = QStringLiteral("app.articulos.mostrar_clave_proveedor");
const QString ocultarCostoCompraDetalleArticulo =
    QStringLiteral("app.articulos.detalle.ocultar_costo_compra");
const QString verSkuProveedorArticulos = QStringLiteral("app.articulos.ver_sku_proveedor");
const QString verNotasInternasArticulos = QStringLiteral("app.articulos.ver_notas_internas");
const QString verUrlWebArticulos = QStringLiteral("app.articulos.ver_url_web");
const QString verPrecioCompraArticulos = QStringLiteral("app.articulos.ver_precio_compra");

const QString impresoraTipo = QStringLiteral("app.impresora.tipo");
const QString impresoraSistemaTicketUrl = QStringLiteral("app.impresora.sistema_ticket_url");
const QString impresoraSistemaTicketNombre = QStringLiteral("app.impresora.sistema_ticket_nombre");
const QString impresoraSistemaHojaUrl = QStringLiteral("app.impresora.sistema_hoja_url");
const QString impresoraSistemaHojaNombre = QStringLiteral("app.impresora.sistema_hoja_nombre");
const QString impresoraSistemaEtiquetaUrl = QStringLiteral("app.impresora.sistema_etiqueta_url");
const QString impresoraSistemaEtiquetaNombre = QStringLiteral("app.impresora.sistema_etiqueta_nombre");
const QString impresoraAbrirCajon = QStringLiteral("app.impresora.abrir_cajon");
const QString impresoraAutocorte = QStringLiteral("app.impresora.autocorte");
const QString impresoraMargenIzqMm = QStringLiteral("app.impresora.margen_izq_mm");
const QString impresoraMargenDerMm = QStringLiteral("app.impresora.margen_der_mm");
const QString impresoraIntensidad = QStringLiteral("app.impresora.intensidad");
const QString ticketNegritas = QStringLiteral("app.impresora.ticket_negritas");
const QString cabezaFamilia = QStringLiteral("app.impresora.cabeza_familia");
const QString cabezaDensidad = QStringLiteral("app.impresora.cabeza_densidad");
const QString cabezaVelocidad = QStringLiteral("app.impresora.cabeza_velocidad");
const QString impresoraEngrosar = QStringLiteral("app.impresora.engrosar");
const QString impresoraWindowsDirecto = QStringLiteral("app.impresora.windows_directo");
const QString impresoraIp = QStringLiteral("app.impresora.ip");
const QString impresoraPuerto = QStringLiteral("app.impresora.puerto");
const QString impresoraAutoConectar = QStringLiteral("app.impresora.auto_conectar");
const QString impresoraAnchoMm = QStringLiteral("app.impresora.ancho_mm");
const QString impresoraNombre = QStringLiteral("app.impresora.nombre");
const QString impresoraDireccion = QStringLiteral("app.impresora.direccion");
const QString impresoraDriverPerfil = QStringLiteral("app.impresora.driver_perfil");

const QString lectorCodigo = QStringLiteral("app.articulos.lector_codigo");
const QString configEtiquetas = QStringLiteral("app.etiquetas.config");
const QString etiquetasAlGuardarIngreso = QStringLiteral("app.etiquetas.al_guardar_ingreso");

const QString empresaNombre = QStringLiteral("app.empresa.nombre");
const QString empresaDireccion = QStringLiteral("app.empresa.direccion");
const QString empresaTelefono = QStringLiteral("app.empresa.telefono");
const QString empresaEmail = QStringLiteral("app.empresa.email");
const QString empresaWeb = QStringLiteral("app.empresa.web");
const QString empresaLogoUrl = QStringLiteral("app.empresa.logo_url");
const QString empresaBancoNormal = QStringLiteral("app.empresa.banco_normal");
const QString empresaTitularNormal = QStringLiteral("app.empresa.titular_normal");
const QString empresaClabeNormal = QStringLiteral("app.empresa.clabe_normal");
const QString empresaCuentaNormal = QStringLiteral("app.empresa.cuenta_normal");
const QString empresaRfcNormal = QStringLiteral("app.empresa.rfc_normal");
const QString empresaBancoFiscal = QStringLiteral("app.empresa.banco_fiscal");
const QString empresaTitularFiscal = QStringLiteral("app.empresa.titular_fiscal");
const QString empresaClabeFiscal = QStringLiteral("app.empresa.clabe_fiscal");
const QString empresaCuentaFiscal = QStringLiteral("app.empresa.cuenta_fiscal");
const QString empresaRfcFiscal = QStringLiteral("app.empresa.rfc_fiscal");

const QString pieFactura = QStringLiteral("app.cotizacion.pie.factura");
const QString pieAdvertencia = QStringLiteral("app.cotizacion.pie.advertencia");
const QString pieValidez = QStringLiteral("app.cotizacion.pie.validez");
const QString pieAnticipo = QStringLiteral("app.cotizacion.pie.anticipo");
const QString pieEntrega = QStringLiteral("app.cotizacion.pie.entrega");
const QString pieLineasAzules = QStringLiteral("app.cotizacion.pie.lineas_azules");

const QString colorCotizacion = QStringLiteral("app.historial_ventas.color_tarjeta_cotizacion_argb");
const QString colorVentaCredito = QStringLiteral("app.historial_ventas.color_tarjeta_venta_credito_argb");
const QString colorVentaContado = QStringLiteral("app.historial_ventas.color_tarjeta_venta_contado_argb");
const QString colorVentaFacturada = QStringLiteral("app.historial_ventas.color_tarjeta_venta_facturada_argb");
const QString colorCancelada = QStringLiteral("app.historial_ventas.color_tarjeta_cancelada_argb");
const QString colorUnida = QStringLiteral("app.historial_ventas.color_tarjeta_unida_argb");
const QString colorFacturaCancelada =
    QStringLiteral("app.historial_ventas.color_tarjeta_factura_cancelada_argb");
const QString coloresMigracionVersion = QStringLiteral("app.historial.colores_migracion_v");

const QString vistaCompactaArticulos = QStringLiteral("app.articulos.lista.vista_compacta");
const QString feedbackEscanerArticulos = QStringLiteral("app.articulos.lista.feedback_escaner");

const QString tonoAgenda = QStringLiteral("app.notificaciones.agenda.tono");
const QString tonoPersonalizadoPath = QStringLiteral("app.notificaciones.agenda.tono_personalizado_path");
const QString tonoPersonalizadoNombre = QStringLiteral("app.notificaciones.agenda.tono_personalizado_nombre");
const QString vibrarAgenda = QStringLiteral("app.notificaciones.agenda.vibrar");
} // namespace clave

// Versión de la migración de colores vigente: una guardada menor vuelve los siete
// colores a los de fábrica.
constexpr qint64 versionMigracionColores = 9;
constexpr int retrasoSubidaMs = 500;

constexpr quint32 colorCotizacionPorOmision = 0xFFE0E0E0;       // gris
constexpr quint32 colorVentaCreditoPorOmision = 0xFFF8BBD0;     // rosa
constexpr quint32 colorVentaContadoPorOmision = 0xFF43A047;     // verde
constexpr quint32 colorVentaFacturadaPorOmision = 0xFFFFF59D;   // amarillo
constexpr quint32 colorCanceladaPorOmision = 0xFFE53935;        // rojo
constexpr quint32 colorUnidaPorOmision = 0xFFE8F5E9;            // verde claro
constexpr quint32 colorFacturaCanceladaPorOmision = 0xFF6A1B9A; // morado
// Amarillo de facturadas anterior, naranja pálido; se cambia a cualquier versión.
constexpr quint32 colorVentaFacturadaAntiguo = 0xFFFFE0B2;

QString pieValidezPorOmision() {
    return QStringLiteral("* COTIZACION VALIDA 5 DIAS");
}
QString pieAnticipoPorOmision() {
    return QStringLiteral("* 50% ANTICIPO EL FINAL VA CONTRA ENTREGA");
}
QString pieEntregaPorOmision() {
    return QStringLiteral("* DESPUES DE CONFIRMAR SE PIDE MATERIAL PUEDE TARDAR HASTA 7 DIAS HABILES");
}
QString pieAdvertenciaPorOmision() {
    return QStringLiteral("SE COTIZO 1 METRO DE CABLE LA CANTIDAD FINAL QUE SE USE SE SUMARA AL TOTAL.");
}

const QStringList& tonosAgenda() {
    static const QStringList t{QStringLiteral("predeterminado"), QStringLiteral("alarma"),
                               QStringLiteral("timbre"),         QStringLiteral("notificacion"),
                               QStringLiteral("silencio"),       QStringLiteral("personalizado")};
    return t;
}

AlmacenPreferencias& almacen() {
    return AlmacenPreferencias::actual();
}

// --- Normalizaciones de los ajustes de impresora -----------------------------------

int nivelOscuridad(std::optional<qint64> n) {
    return (n == 0 || n == 2) ? static_cast<int>(*n) : 1;
}
int velocidadCabeza(std::optional<qint64> n) {
    return n == 1 ? 1 : 0;
}
int puertoValido(std::optional<qint64> n) {
    return (n && *n >= 1 && *n <= 65535) ? static_cast<int>(*n) : 9100;
}
int anchoPapelMm(std::optional<qint64> n) {
    return n == 80 ? 80 : 58;
}

QString perfilDriver(const QString& texto) {
    const QString t = texto.trimmed().toUpper();
    return t.isEmpty() ? QStringLiteral("GENERIC_ESC_POS") : t;
}

// --- Etiquetas y pie ------------------------------------------------------------------

ConfigImpresoraEtiquetas leerConfigEtiquetas(const std::optional<QString>& texto) {
    if (!texto || texto->trimmed().isEmpty()) return {};
    const auto j = json::parsear(*texto);
    if (!j || !j->is_object()) return {};
    return ConfigImpresoraEtiquetas::fromJson(*j, true);
}

QStringList lineasLimpias(const QStringList& lineas) {
    QStringList r;
    for (const auto& l : lineas) {
        const QString t = l.trimmed();
        if (!t.isEmpty()) r << t;
    }
    return r;
}

Json listaJson(const QStringList& lineas) {
    Json a = Json::array();
    for (const auto& l : lineas)
        a.push_back(l);
    return a;
}

// --- Colores del historial ------------------------------------------------------------

struct Hsl {
    double h; // grados, 0 a 360
    double s; // 0 a 1
    double l; // 0 a 1
};

// HSL estándar sin el alfa. Los grises tienen tono 0 y saturación 0. Se calcula con las
// diferencias enteras de los canales para que los límites se comparen sin ruido.
Hsl aHsl(quint32 argb) {
    const int r = (argb >> 16) & 0xFF;
    const int g = (argb >> 8) & 0xFF;
    const int b = argb & 0xFF;
    const int max = std::max({r, g, b});
    const int min = std::min({r, g, b});
    const int d = max - min;
    const double l = (max + min) / 510.0;
    if (d == 0) return {0.0, 0.0, l};
    const int suma = max + min;
    const double s = suma <= 255 ? static_cast<double>(d) / suma : static_cast<double>(d) / (510 - suma);
    double h;
    if (max == r) {
        h = 60.0 * (g - b) / d;
        if (h < 0) h += 360.0;
    } else if (max == g) {
        h = 60.0 * (b - r) / d + 120.0;
    } else {
        h = 60.0 * (r - g) / d + 240.0;
    }
    return {h, s, l};
}

bool esAzulClaroHistorial(quint32 argb) {
    const Hsl c = aHsl(argb);
    return c.l >= 0.82 && c.s >= 0.12 && c.h >= 170 && c.h <= 250;
}

bool esNaranjaClaroHistorial(quint32 argb) {
    const Hsl c = aHsl(argb);
    return c.l >= 0.78 && c.s >= 0.25 && c.h >= 25 && c.h <= 55;
}

bool esIndigoClaroHistorial(quint32 argb) {
    const Hsl c = aHsl(argb);
    return c.l >= 0.82 && c.s >= 0.08 && c.h >= 230 && c.h <= 290;
}

bool esRojoPastelHistorial(quint32 argb) {
    const Hsl c = aHsl(argb);
    return c.l >= 0.78 && c.s >= 0.25 && (c.h <= 20 || c.h >= 340);
}

bool esUnoDe(quint32 c, std::initializer_list<quint32> lista) {
    return std::find(lista.begin(), lista.end(), c) != lista.end();
}

// Los colores pálidos de versiones anteriores se cambian por el actual; cualquier otro
// color elegido por el usuario se respeta.
quint32 migrarColorCotizacionHistorial(std::optional<quint32> c) {
    if (!c ||
        esUnoDe(*c, {0xFFE3F2FD, 0xFFE1F5FE, 0xFFE0F7FA, 0xFFBBDEFB, 0xFFB3E5FC, 0xFF90CAF9, 0xFFECEFF1}) ||
        esAzulClaroHistorial(*c)) {
        return colorCotizacionPorOmision;
    }
    return *c;
}

quint32 migrarColorCreditoHistorial(std::optional<quint32> c) {
    if (!c || esUnoDe(*c, {0xFFFFE0B2, 0xFFFFECB3, 0xFFF3E5F5}) || esNaranjaClaroHistorial(*c)) {
        return colorVentaCreditoPorOmision;
    }
    return *c;
}

quint32 migrarColorCanceladaHistorial(std::optional<quint32> c) {
    if (!c || esUnoDe(*c, {0xFFE8EAF6, 0xFFEDE7F6, 0xFFFFEBEE, 0xFFFFCDD2, 0xFFEF9A9A}) ||
        esIndigoClaroHistorial(*c) || esRojoPastelHistorial(*c)) {
        return colorCanceladaPorOmision;
    }
    return *c;
}

void guardarColor(const QString& k, quint32 argb) {
    almacen().ponerEntero(k, static_cast<qint64>(argb));
}

void ponerBool(QProperty<bool>& p, const QString& k, bool valor) {
    p = valor;
    almacen().ponerBool(k, p.value());
}

void ponerTexto(QProperty<QString>& p, const QString& k, const QString& valor) {
    p = valor;
    almacen().ponerTexto(k, p.value());
}

void ponerEntero(QProperty<int>& p, const QString& k, int valor) {
    p = valor;
    almacen().ponerEntero(k, p.value());
}

void ponerColor(QProperty<quint32>& p, const QString& k, quint32 argb) {
    p = argb;
    guardarColor(k, p.value());
}

} // namespace

AppSettingsService::AppSettingsService(QObject* parent)
    : Servicio(parent)
    , modoTema(ModoTema::light)
    , compartirMostrarDisponibilidad(false)
    , compartirMostrarDescripcion(false)
    , compartirAdjuntarImagen(true)
    , pdfConImagenesProductos(false)
    , ticketMostrarLogoYDatosEmpresa(true)
    , mostrarClaveProveedorEnApp(false)
    , ocultarCostoCompraDetalleArticulo(false)
    , verSkuProveedorArticulos(true)
    , verNotasInternasArticulos(true)
    , verUrlWebArticulos(true)
    , verPrecioCompraArticulos(true)
    , impresoraTipo(QStringLiteral("SISTEMA"))
    , impresoraAbrirCajon(false)
    , impresoraAutocorte(std::nullopt)
    , impresoraMargenIzqMm(0.0)
    , impresoraMargenDerMm(0.0)
    , impresoraIntensidad(1)
    , ticketNegritas(true)
    , cabezaFamilia(QStringLiteral("GENERAL"))
    , cabezaDensidad(1)
    , cabezaVelocidad(0)
    , impresoraEngrosar(false)
    , impresoraWindowsDirecto(false)
    , impresoraPuerto(9100)
    , impresoraAutoConectar(false)
    , impresoraAnchoMm(58)
    , impresoraDriverPerfil(QStringLiteral("GENERIC_ESC_POS"))
    , lectorCodigo(QStringLiteral("camara"))
    , configEtiquetas(ConfigImpresoraEtiquetas{})
    , etiquetasAlGuardarIngreso(false)
    , empresaNombre(nombreEmpresaPorOmision())
    , pieAdvertenciaCotizacion(pieAdvertenciaPorOmision())
    , pieValidezCotizacion(pieValidezPorOmision())
    , pieAnticipoCotizacion(pieAnticipoPorOmision())
    , pieEntregaCotizacion(pieEntregaPorOmision())
    , pieLineasAzules(QStringList{pieValidezPorOmision(), pieAnticipoPorOmision(), pieEntregaPorOmision()})
    , historialTarjetaCotizacionArgb(colorCotizacionPorOmision)
    , historialTarjetaVentaCreditoArgb(colorVentaCreditoPorOmision)
    , historialTarjetaVentaContadoArgb(colorVentaContadoPorOmision)
    , historialTarjetaVentaFacturadaArgb(colorVentaFacturadaPorOmision)
    , historialTarjetaCanceladaArgb(colorCanceladaPorOmision)
    , historialTarjetaUnidaArgb(colorUnidaPorOmision)
    , historialTarjetaFacturaCanceladaArgb(colorFacturaCanceladaPorOmision)
    , vistaCompactaArticulos(false)
    , feedbackEscanerArticulos(true)
    , tonoNotificacionesAgenda(QStringLiteral("predeterminado"))
    , vibrarNotificacionesAgenda(true) {
    mostrarCostoCompraDetalleArticulo.setBinding(
        [this] { return !ocultarCostoCompraDetalleArticulo.value(); });
    temporizadorSubida_.setSingleShot(true);
    temporizadorSubida_.setInterval(retrasoSubidaMs);
    connect(&temporizadorSubida_, &QTimer::timeout, this, &AppSettingsService::subirPreferenciasAhora_);
    // Un ajuste que no llega al disco se perdería al cerrar sin que nadie lo sepa: el almacén
    // avisa una vez por racha de fallos y el aviso sale por el kit.
    ponerAvisoPreferenciasSinGuardar([](const QString& texto) { AppSnackbar::error(texto); });
}

AppSettingsService::~AppSettingsService() {
    ponerAvisoPreferenciasSinGuardar({});
}

QString AppSettingsService::nombreEmpresaPorOmision() {
    return QStringLiteral("Mi empresa");
}

// --- Restauración ---------------------------------------------------------------------

void AppSettingsService::restaurarPreferencias() {
    const AlmacenPreferencias& a = almacen();
    const auto leerBool = [&](const QString& k, bool porOmision) {
        return a.booleano(k).value_or(porOmision);
    };
    const auto leerTexto = [&](const QString& k, const QString& porOmision = {}) {
        return a.texto(k).value_or(porOmision);
    };

    // 1. Tema: la comparación es exacta; el aplicador del tema observa modoTema.
    modoTema = modoTemaDesdeTexto(leerTexto(clave::modoTema));

    // 2. Apariencia, compartir y visibilidad.
    compartirMostrarDisponibilidad = leerBool(clave::compartirMostrarDisponibilidad, false);
    compartirMostrarDescripcion = leerBool(clave::compartirMostrarDescripcion, false);
    compartirAdjuntarImagen = leerBool(clave::compartirAdjuntarImagen, true);
    pdfConImagenesProductos = leerBool(clave::pdfConImagenesProductos, false);
    ticketMostrarLogoYDatosEmpresa = leerBool(clave::ticketMostrarLogoYDatosEmpresa, true);
    ocultarCostoCompraDetalleArticulo = leerBool(clave::ocultarCostoCompraDetalleArticulo, false);
    mostrarClaveProveedorEnApp = leerBool(clave::mostrarClaveProveedorEnApp, false);
    verSkuProveedorArticulos = leerBool(clave::verSkuProveedorArticulos, true);
    verNotasInternasArticulos = leerBool(clave::verNotasInternasArticulos, true);
    verUrlWebArticulos = leerBool(clave::verUrlWebArticulos, true);
    verPrecioCompraArticulos = leerBool(clave::verPrecioCompraArticulos, true);

    // 3. Impresoras.
    impresoraTipo = normalizarImpresoraTipo(leerTexto(clave::impresoraTipo), true);
    impresoraSistemaTicketUrl = leerTexto(clave::impresoraSistemaTicketUrl);
    impresoraSistemaTicketNombre = leerTexto(clave::impresoraSistemaTicketNombre);
    impresoraSistemaHojaUrl = leerTexto(clave::impresoraSistemaHojaUrl);
    impresoraSistemaHojaNombre = leerTexto(clave::impresoraSistemaHojaNombre);
    impresoraSistemaEtiquetaUrl = leerTexto(clave::impresoraSistemaEtiquetaUrl);
    impresoraSistemaEtiquetaNombre = leerTexto(clave::impresoraSistemaEtiquetaNombre);
    impresoraAbrirCajon = leerBool(clave::impresoraAbrirCajon, false);
    impresoraAutocorte = a.booleano(clave::impresoraAutocorte);
    impresoraMargenIzqMm = normalizarMargenImpresoraMm(a.doble(clave::impresoraMargenIzqMm));
    impresoraMargenDerMm = normalizarMargenImpresoraMm(a.doble(clave::impresoraMargenDerMm));
    impresoraIntensidad = nivelOscuridad(a.entero(clave::impresoraIntensidad));
    ticketNegritas = leerBool(clave::ticketNegritas, true);
    cabezaFamilia = normalizarFamiliaCabeza(leerTexto(clave::cabezaFamilia));
    cabezaDensidad = nivelOscuridad(a.entero(clave::cabezaDensidad));
    cabezaVelocidad = velocidadCabeza(a.entero(clave::cabezaVelocidad));
    impresoraEngrosar = leerBool(clave::impresoraEngrosar, false);
    impresoraWindowsDirecto = leerBool(clave::impresoraWindowsDirecto, false);
    impresoraIp = leerTexto(clave::impresoraIp);
    impresoraPuerto = puertoValido(a.entero(clave::impresoraPuerto));
    impresoraAutoConectar = leerBool(clave::impresoraAutoConectar, false);
    impresoraAnchoMm = anchoPapelMm(a.entero(clave::impresoraAnchoMm));
    impresoraNombre = leerTexto(clave::impresoraNombre);
    impresoraDireccion = leerTexto(clave::impresoraDireccion);
    impresoraDriverPerfil = leerTexto(clave::impresoraDriverPerfil, QStringLiteral("GENERIC_ESC_POS"));

    // 4. Lector y etiquetas.
    lectorCodigo = LectorCodigo::normalizar(leerTexto(clave::lectorCodigo));
    configEtiquetas = leerConfigEtiquetas(a.texto(clave::configEtiquetas));
    etiquetasAlGuardarIngreso = leerBool(clave::etiquetasAlGuardarIngreso, false);

    // 5. Empresa.
    empresaNombre = leerTexto(clave::empresaNombre, nombreEmpresaPorOmision());
    empresaDireccion = leerTexto(clave::empresaDireccion);
    empresaTelefono = leerTexto(clave::empresaTelefono);
    empresaEmail = leerTexto(clave::empresaEmail);
    empresaWeb = leerTexto(clave::empresaWeb);
    empresaLogoUrl = leerTexto(clave::empresaLogoUrl);
    empresaBancoNormal = leerTexto(clave::empresaBancoNormal);
    empresaTitularNormal = leerTexto(clave::empresaTitularNormal);
    empresaClabeNormal = leerTexto(clave::empresaClabeNormal);
    empresaCuentaNormal = leerTexto(clave::empresaCuentaNormal);
    empresaRfcNormal = leerTexto(clave::empresaRfcNormal);
    empresaBancoFiscal = leerTexto(clave::empresaBancoFiscal);
    empresaTitularFiscal = leerTexto(clave::empresaTitularFiscal);
    empresaClabeFiscal = leerTexto(clave::empresaClabeFiscal);
    empresaCuentaFiscal = leerTexto(clave::empresaCuentaFiscal);
    empresaRfcFiscal = leerTexto(clave::empresaRfcFiscal);

    // 6. Pie de cotización. Sin lista guardada, o con una ilegible, las líneas azules son
    // las tres condiciones recién leídas.
    pieFacturaCotizacion = leerTexto(clave::pieFactura);
    pieAdvertenciaCotizacion = leerTexto(clave::pieAdvertencia, pieAdvertenciaPorOmision());
    pieValidezCotizacion = leerTexto(clave::pieValidez, pieValidezPorOmision());
    pieAnticipoCotizacion = leerTexto(clave::pieAnticipo, pieAnticipoPorOmision());
    pieEntregaCotizacion = leerTexto(clave::pieEntrega, pieEntregaPorOmision());
    {
        QStringList lineas{pieValidezCotizacion.value(), pieAnticipoCotizacion.value(),
                           pieEntregaCotizacion.value()};
        if (const auto guardado = a.texto(clave::pieLineasAzules)) {
            if (const auto j = json::parsear(*guardado)) {
                lineas.clear();
                if (j->is_array()) {
                    for (const auto& e : *j) {
                        const QString t = json::textoDe(e).trimmed();
                        if (!t.isEmpty()) lineas << t;
                    }
                }
            }
        }
        pieLineasAzules = lineas;
    }

    // 7. Colores de las tarjetas. Cada uno se reescribe solo si cambió (o faltaba).
    {
        const bool reiniciar = a.entero(clave::coloresMigracionVersion).value_or(0) < versionMigracionColores;
        const auto aplicar = [&](QProperty<quint32>& p, const QString& k, auto regla) {
            const std::optional<qint64> crudo = a.entero(k);
            std::optional<quint32> guardado;
            if (crudo) guardado = static_cast<quint32>(*crudo & 0xFFFFFFFF);
            const quint32 resultado = regla(guardado);
            p = resultado;
            if (!crudo || *crudo != static_cast<qint64>(resultado)) guardarColor(k, resultado);
        };
        const auto fijoOGuardado = [reiniciar](quint32 porOmision) {
            return [reiniciar, porOmision](std::optional<quint32> c) {
                return reiniciar ? porOmision : c.value_or(porOmision);
            };
        };
        aplicar(historialTarjetaCotizacionArgb, clave::colorCotizacion,
                [reiniciar](std::optional<quint32> c) {
                    return reiniciar ? colorCotizacionPorOmision : migrarColorCotizacionHistorial(c);
                });
        aplicar(historialTarjetaVentaCreditoArgb, clave::colorVentaCredito,
                [reiniciar](std::optional<quint32> c) {
                    return reiniciar ? colorVentaCreditoPorOmision : migrarColorCreditoHistorial(c);
                });
        aplicar(historialTarjetaVentaContadoArgb, clave::colorVentaContado,
                fijoOGuardado(colorVentaContadoPorOmision));
        aplicar(historialTarjetaVentaFacturadaArgb, clave::colorVentaFacturada, [](std::optional<quint32> c) {
            return (!c || *c == colorVentaFacturadaAntiguo) ? colorVentaFacturadaPorOmision : *c;
        });
        aplicar(historialTarjetaCanceladaArgb, clave::colorCancelada, [reiniciar](std::optional<quint32> c) {
            return reiniciar ? colorCanceladaPorOmision : migrarColorCanceladaHistorial(c);
        });
        aplicar(historialTarjetaUnidaArgb, clave::colorUnida, fijoOGuardado(colorUnidaPorOmision));
        aplicar(historialTarjetaFacturaCanceladaArgb, clave::colorFacturaCancelada,
                fijoOGuardado(colorFacturaCanceladaPorOmision));
        if (reiniciar) {
            almacen().ponerEntero(clave::coloresMigracionVersion, versionMigracionColores);
            // La copia del usuario en el servidor también debe quedar con los colores nuevos.
            programarSubidaPreferencias_();
        }
    }

    // 8. Lista de artículos.
    vistaCompactaArticulos = leerBool(clave::vistaCompactaArticulos, false);
    feedbackEscanerArticulos = leerBool(clave::feedbackEscanerArticulos, true);

    // 9. Avisos de la agenda. Un tono personalizado sin archivo no puede sonar.
    {
        QString tono = leerTexto(clave::tonoAgenda).trimmed().toLower();
        if (!tonosAgenda().contains(tono)) tono = QStringLiteral("predeterminado");
        tonoPersonalizadoPath = leerTexto(clave::tonoPersonalizadoPath).trimmed();
        tonoPersonalizadoNombre = leerTexto(clave::tonoPersonalizadoNombre).trimmed();
        if (tono == u"personalizado" && tonoPersonalizadoPath.value().isEmpty())
            tono = QStringLiteral("predeterminado");
        tonoNotificacionesAgenda = tono;
        vibrarNotificacionesAgenda = leerBool(clave::vibrarAgenda, true);
    }
}

void AppSettingsService::onClose() {
    temporizadorSubida_.stop();
}

// --- Preferencias del usuario ---------------------------------------------------------

Json AppSettingsService::serializarPreferenciasUsuario() const {
    Json o = Json::object();
    o["themeMode"] = textoModoTema(modoTema.value());
    o["compartirMostrarDisponibilidad"] = compartirMostrarDisponibilidad.value();
    o["compartirMostrarDescripcion"] = compartirMostrarDescripcion.value();
    o["compartirAdjuntarImagen"] = compartirAdjuntarImagen.value();
    o["pdfConImagenesProductos"] = pdfConImagenesProductos.value();
    o["ticketMostrarLogoYDatosEmpresa"] = ticketMostrarLogoYDatosEmpresa.value();
    o["ocultarCostoCompraDetalleArticulo"] = ocultarCostoCompraDetalleArticulo.value();
    o["mostrarClaveProveedorEnApp"] = mostrarClaveProveedorEnApp.value();
    o["verSkuProveedorArticulos"] = verSkuProveedorArticulos.value();
    o["verNotasInternasArticulos"] = verNotasInternasArticulos.value();
    o["verUrlWebArticulos"] = verUrlWebArticulos.value();
    o["verPrecioCompraArticulos"] = verPrecioCompraArticulos.value();
    o["vistaCompactaArticulos"] = vistaCompactaArticulos.value();
    o["feedbackEscanerArticulos"] = feedbackEscanerArticulos.value();
    // El archivo del tono personalizado solo existe en este equipo.
    const QString tono = tonoNotificacionesAgenda.value();
    o["tonoNotificacionesAgenda"] = tono == u"personalizado" ? QStringLiteral("predeterminado") : tono;
    o["vibrarNotificacionesAgenda"] = vibrarNotificacionesAgenda.value();
    o["historialTarjetaCotizacionArgb"] = historialTarjetaCotizacionArgb.value();
    o["historialTarjetaVentaCreditoArgb"] = historialTarjetaVentaCreditoArgb.value();
    o["historialTarjetaVentaContadoArgb"] = historialTarjetaVentaContadoArgb.value();
    o["historialTarjetaVentaFacturadaArgb"] = historialTarjetaVentaFacturadaArgb.value();
    o["historialTarjetaCanceladaArgb"] = historialTarjetaCanceladaArgb.value();
    o["historialTarjetaUnidaArgb"] = historialTarjetaUnidaArgb.value();
    o["historialTarjetaFacturaCanceladaArgb"] = historialTarjetaFacturaCanceladaArgb.value();
    o["pieFacturaCotizacion"] = pieFacturaCotizacion.value();
    o["pieAdvertenciaCotizacion"] = pieAdvertenciaCotizacion.value();
    o["pieValidezCotizacion"] = pieValidezCotizacion.value();
    o["pieAnticipoCotizacion"] = pieAnticipoCotizacion.value();
    o["pieEntregaCotizacion"] = pieEntregaCotizacion.value();
    o["pieLineasAzules"] = listaJson(pieLineasAzules.value());
    return o;
}

namespace {

// Un booleano tal cual, o un número distinto de cero; un texto no sirve.
std::optional<bool> boolRemoto(const Json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number_integer() || v.is_number_unsigned()) return v.get<qint64>() != 0;
    if (v.is_number_float()) return v.get<double>() != 0.0;
    return std::nullopt;
}

// Un entero tal cual; otro número truncado hacia cero; cualquier otra cosa por su texto,
// decimal con signo o hexadecimal con "0x".
std::optional<qint64> enteroRemoto(const Json& v) {
    if (v.is_number_unsigned()) return static_cast<qint64>(v.get<quint64>());
    if (v.is_number_integer()) return v.get<qint64>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d)) return std::nullopt;
        return enteroAcotado<qint64>(std::trunc(d));
    }
    QString t = json::textoDe(v).trimmed();
    bool negativo = false;
    if (t.startsWith(u'+') || t.startsWith(u'-')) {
        negativo = t.startsWith(u'-');
        t = t.mid(1);
    }
    bool ok = false;
    qint64 n = 0;
    if (t.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
        n = t.mid(2).toLongLong(&ok, 16);
    } else if (!t.isEmpty() && t.at(0).isDigit()) {
        n = t.toLongLong(&ok, 10);
    }
    if (!ok) return std::nullopt;
    return negativo ? -n : n;
}

} // namespace

void AppSettingsService::aplicarPreferenciasRemotas(const Json& p) {
    if (!p.is_object() || p.empty()) return;
    AplicandoPreferenciasRemotas marca(*this);
    AlmacenPreferencias& a = almacen();

    // 1. Tema: cualquier valor que no sea uno de los tres modos, null incluido, es claro.
    if (const Json* v = json::campo(p, "themeMode")) {
        const QString t = json::textoDe(*v);
        const ModoTema modo = (t == u"dark" || t == u"system") ? modoTemaDesdeTexto(t) : ModoTema::light;
        modoTema = modo;
        a.ponerTexto(clave::modoTema, textoModoTema(modo));
    }

    // 2. Los trece booleanos; ocultarCosto arrastra a mostrarCosto por su enlace.
    const std::pair<const char*, std::pair<QProperty<bool>*, const QString*>> booleanos[] = {
        {"compartirAdjuntarImagen", {&compartirAdjuntarImagen, &clave::compartirAdjuntarImagen}},
        {"compartirMostrarDisponibilidad",
         {&compartirMostrarDisponibilidad, &clave::compartirMostrarDisponibilidad}},
        {"compartirMostrarDescripcion", {&compartirMostrarDescripcion, &clave::compartirMostrarDescripcion}},
        {"pdfConImagenesProductos", {&pdfConImagenesProductos, &clave::pdfConImagenesProductos}},
        {"ticketMostrarLogoYDatosEmpresa",
         {&ticketMostrarLogoYDatosEmpresa, &clave::ticketMostrarLogoYDatosEmpresa}},
        {"ocultarCostoCompraDetalleArticulo",
         {&ocultarCostoCompraDetalleArticulo, &clave::ocultarCostoCompraDetalleArticulo}},
        {"mostrarClaveProveedorEnApp", {&mostrarClaveProveedorEnApp, &clave::mostrarClaveProveedorEnApp}},
        {"verSkuProveedorArticulos", {&verSkuProveedorArticulos, &clave::verSkuProveedorArticulos}},
        {"verNotasInternasArticulos", {&verNotasInternasArticulos, &clave::verNotasInternasArticulos}},
        {"verUrlWebArticulos", {&verUrlWebArticulos, &clave::verUrlWebArticulos}},
        {"verPrecioCompraArticulos", {&verPrecioCompraArticulos, &clave::verPrecioCompraArticulos}},
        {"vistaCompactaArticulos", {&vistaCompactaArticulos, &clave::vistaCompactaArticulos}},
        {"feedbackEscanerArticulos", {&feedbackEscanerArticulos, &clave::feedbackEscanerArticulos}},
    };
    for (const auto& [nombre, destino] : booleanos) {
        const Json* v = json::campo(p, nombre);
        if (!v) continue;
        if (const auto b = boolRemoto(*v)) ponerBool(*destino.first, *destino.second, *b);
    }

    // 3 y 4. Avisos de la agenda.
    if (const Json* v = json::campo(p, "tonoNotificacionesAgenda")) {
        const QString tono = json::textoDe(*v).trimmed().toLower();
        if (!tono.isEmpty() && tonosAgenda().contains(tono))
            ponerTexto(tonoNotificacionesAgenda, clave::tonoAgenda, tono);
    }
    if (const Json* v = json::campo(p, "vibrarNotificacionesAgenda")) {
        if (const auto b = boolRemoto(*v)) ponerBool(vibrarNotificacionesAgenda, clave::vibrarAgenda, *b);
    }

    // 5. Colores: la misma reparación que al restaurar, sin la versión de migración.
    const auto color = [&](const char* nombre, QProperty<quint32>& prop, const QString& k, auto regla) {
        const Json* v = json::campo(p, nombre);
        if (!v) return;
        const auto n = enteroRemoto(*v);
        if (!n) return;
        ponerColor(prop, k, regla(static_cast<quint32>(*n & 0xFFFFFFFF)));
    };
    const auto tal = [](quint32 c) { return c; };
    color("historialTarjetaCotizacionArgb", historialTarjetaCotizacionArgb, clave::colorCotizacion,
          [](quint32 c) { return migrarColorCotizacionHistorial(c); });
    color("historialTarjetaVentaCreditoArgb", historialTarjetaVentaCreditoArgb, clave::colorVentaCredito,
          [](quint32 c) { return migrarColorCreditoHistorial(c); });
    color("historialTarjetaVentaContadoArgb", historialTarjetaVentaContadoArgb, clave::colorVentaContado,
          tal);
    color("historialTarjetaVentaFacturadaArgb", historialTarjetaVentaFacturadaArgb,
          clave::colorVentaFacturada,
          [](quint32 c) { return c == colorVentaFacturadaAntiguo ? colorVentaFacturadaPorOmision : c; });
    color("historialTarjetaCanceladaArgb", historialTarjetaCanceladaArgb, clave::colorCancelada,
          [](quint32 c) { return migrarColorCanceladaHistorial(c); });
    color("historialTarjetaUnidaArgb", historialTarjetaUnidaArgb, clave::colorUnida, tal);
    color("historialTarjetaFacturaCanceladaArgb", historialTarjetaFacturaCanceladaArgb,
          clave::colorFacturaCancelada, tal);

    // 6. Textos del pie; null cuenta como texto vacío.
    const std::pair<const char*, std::pair<QProperty<QString>*, const QString*>> pies[] = {
        {"pieFacturaCotizacion", {&pieFacturaCotizacion, &clave::pieFactura}},
        {"pieAdvertenciaCotizacion", {&pieAdvertenciaCotizacion, &clave::pieAdvertencia}},
        {"pieValidezCotizacion", {&pieValidezCotizacion, &clave::pieValidez}},
        {"pieAnticipoCotizacion", {&pieAnticipoCotizacion, &clave::pieAnticipo}},
        {"pieEntregaCotizacion", {&pieEntregaCotizacion, &clave::pieEntrega}},
    };
    for (const auto& [nombre, destino] : pies) {
        if (const Json* v = json::campo(p, nombre))
            ponerTexto(*destino.first, *destino.second, json::textoDe(*v));
    }

    // 7. Líneas azules: solo una lista. Los tres textos espejo llegan por sus claves.
    if (const Json* v = json::campo(p, "pieLineasAzules"); v && v->is_array()) {
        QStringList lineas;
        for (const auto& e : *v) {
            const QString t = json::textoDe(e).trimmed();
            if (!t.isEmpty()) lineas << t;
        }
        pieLineasAzules = lineas;
        a.ponerTexto(clave::pieLineasAzules, json::aTexto(listaJson(lineas)));
    }
}

QCoro::Task<> AppSettingsService::sincronizarPreferenciasConServidor() {
    auto* api = buscarSiExiste<AuthApiService>();
    const auto* tokens = buscarSiExiste<AuthTokenProvider>();
    if (!api || !tokens || !tokens->tieneToken()) co_return;
    QPointer<AuthApiService> cliente(api);
    try {
        const Json remotas = co_await api->obtenerPreferenciasUsuario();
        if (remotas.is_object() && !remotas.empty()) {
            aplicarPreferenciasRemotas(remotas);
            co_return;
        }
        // Sin copia en el servidor: la del equipo pasa a ser la del usuario, ya.
        if (!cliente) co_return;
        auto locales = serializarPreferenciasUsuario();
        auto tarea = cliente->guardarPreferenciasUsuario(std::move(locales));
        co_await std::move(tarea);
    } catch (...) {
        relanzarSiCierre();
        // Lo local sigue valiendo; el siguiente cambio vuelve a subir todo.
    }
}

void AppSettingsService::onInit() {
    GanchosSesion::actuales().sincronizarPreferenciasConServidor = []() -> QCoro::Task<> {
        if (auto* s = buscarSiExiste<AppSettingsService>()) return s->sincronizarPreferenciasConServidor();
        return []() -> QCoro::Task<> { co_return; }();
    };
}

void AppSettingsService::programarSubidaPreferencias_() {
    if (aplicandoRemotas_) return;
    // start() reinicia la cuenta: una ráfaga de cambios da una sola subida.
    temporizadorSubida_.start();
}

void AppSettingsService::subirPreferenciasAhora_() {
    Q_EMIT subidaPreferenciasSolicitada();
}

// --- Setters --------------------------------------------------------------------------

void AppSettingsService::guardarModoTema(ModoTema modo) {
    // El aplicador del tema reacciona al observable antes de que se escriba la clave.
    modoTema = modo;
    almacen().ponerTexto(clave::modoTema, textoModoTema(modoTema.value()));
    programarSubidaPreferencias_();
}

void AppSettingsService::guardarCompartirMostrarDisponibilidad(bool valor) {
    ponerBool(compartirMostrarDisponibilidad, clave::compartirMostrarDisponibilidad, valor);
    programarSubidaPreferencias_();
}

void AppSettingsService::guardarCompartirMostrarDescripcion(bool valor) {
    ponerBool(compartirMostrarDescripcion, clave::compartirMostrarDescripcion, valor);
    programarSubidaPreferencias_();
}

void AppSettingsService::guardarCompartirAdjuntarImagen(bool valor) {
    ponerBool(compartirAdjuntarImagen, clave::compartirAdjuntarImagen, valor);
    programarSubidaPreferencias_();
}

void AppSettingsService::guardarPdfConImagenesProductos(bool valor) {
    ponerBool(pdfConImagenesProductos, clave::pdfConImagenesProductos, valor);
    programarSubidaPreferencias_();
}

void AppSettingsService::guardarVerSkuProveedorArticulos(bool valor) {
    ponerBool(verSkuProveedorArticulos, clave::verSkuProveedorArticulos, valor);
    programarSubidaPreferencias_();
}

void AppSettingsService::guardarVerNotasInternasArticulos(bool valor) {
    ponerBool(verNotasInternasArticulos, clave::verNotasInternasArticulos, valor);
    programarSubidaPreferencias_();
}

void AppSettingsService::guardarVerUrlWebArticulos(bool valor) {
    ponerBool(verUrlWebArticulos, clave::verUrlWebArticulos, valor);
    programarSubidaPreferencias_();
}

void AppSettingsService::guardarVerPrecioCompraArticulos(bool valor) {
    ponerBool(verPrecioCompraArticulos, clave::verPrecioCompraArticulos, valor);
    programarSubidaPreferencias_();
}

void AppSettingsService::guardarVistaCompactaArticulos(bool valor) {
    ponerBool(vistaCompactaArticulos, clave::vistaCompactaArticulos, valor);
    programarSubidaPreferencias_();
}

void AppSettingsService::guardarHistorialColorCotizacion(quint32 argb) {
    ponerColor(historialTarjetaCotizacionArgb, clave::colorCotizacion, argb);
    programarSubidaPreferencias_();
}

void AppSettingsService::guardarHistorialColorVentaCredito(quint32 argb) {
    ponerColor(historialTarjetaVentaCreditoArgb, clave::colorVentaCredito, argb);
    programarSubidaPreferencias_();
}

void AppSettingsService::guardarHistorialColorVentaContado(quint32 argb) {
    ponerColor(historialTarjetaVentaContadoArgb, clave::colorVentaContado, argb);
    programarSubidaPreferencias_();
}

void AppSettingsService::guardarHistorialColorVentaFacturada(quint32 argb) {
    ponerColor(historialTarjetaVentaFacturadaArgb, clave::colorVentaFacturada, argb);
    programarSubidaPreferencias_();
}

void AppSettingsService::guardarHistorialColorCancelada(quint32 argb) {
    ponerColor(historialTarjetaCanceladaArgb, clave::colorCancelada, argb);
    programarSubidaPreferencias_();
}

void AppSettingsService::guardarHistorialColorUnida(quint32 argb) {
    ponerColor(historialTarjetaUnidaArgb, clave::colorUnida, argb);
    programarSubidaPreferencias_();
}

void AppSettingsService::guardarHistorialColorFacturaCancelada(quint32 argb) {
    ponerColor(historialTarjetaFacturaCanceladaArgb, clave::colorFacturaCancelada, argb);
    programarSubidaPreferencias_();
}

void AppSettingsService::restaurarHistorialColoresTarjetaPorDefecto() {
    // Primero los siete observables, para que el historial se redibuje de una vez.
    historialTarjetaCotizacionArgb = colorCotizacionPorOmision;
    historialTarjetaVentaCreditoArgb = colorVentaCreditoPorOmision;
    historialTarjetaVentaContadoArgb = colorVentaContadoPorOmision;
    historialTarjetaVentaFacturadaArgb = colorVentaFacturadaPorOmision;
    historialTarjetaCanceladaArgb = colorCanceladaPorOmision;
    historialTarjetaUnidaArgb = colorUnidaPorOmision;
    historialTarjetaFacturaCanceladaArgb = colorFacturaCanceladaPorOmision;
    guardarColor(clave::colorCotizacion, historialTarjetaCotizacionArgb.value());
    guardarColor(clave::colorVentaCredito, historialTarjetaVentaCreditoArgb.value());
    guardarColor(clave::colorVentaContado, historialTarjetaVentaContadoArgb.value());
    guardarColor(clave::colorVentaFacturada, historialTarjetaVentaFacturadaArgb.value());
    guardarColor(clave::colorCancelada, historialTarjetaCanceladaArgb.value());
    guardarColor(clave::colorUnida, historialTarjetaUnidaArgb.value());
    guardarColor(clave::colorFacturaCancelada, historialTarjetaFacturaCanceladaArgb.value());
    programarSubidaPreferencias_();
}

void AppSettingsService::guardarPieCotizacion(const QString& advertencia, const QString& factura,
                                              const QStringList& lineas) {
    pieFacturaCotizacion = factura.trimmed();
    pieAdvertenciaCotizacion = advertencia.trimmed();
    const QStringList limpias = lineasLimpias(lineas);
    pieLineasAzules = limpias;
    pieValidezCotizacion = limpias.value(0);
    pieAnticipoCotizacion = limpias.value(1);
    pieEntregaCotizacion = limpias.value(2);
    AlmacenPreferencias& a = almacen();
    a.ponerTexto(clave::pieFactura, pieFacturaCotizacion.value());
    a.ponerTexto(clave::pieAdvertencia, pieAdvertenciaCotizacion.value());
    a.ponerTexto(clave::pieValidez, pieValidezCotizacion.value());
    a.ponerTexto(clave::pieAnticipo, pieAnticipoCotizacion.value());
    a.ponerTexto(clave::pieEntrega, pieEntregaCotizacion.value());
    a.ponerTexto(clave::pieLineasAzules, json::aTexto(listaJson(pieLineasAzules.value())));
    programarSubidaPreferencias_();
}

void AppSettingsService::guardarDatosEmpresa(const DatosEmpresaPreferencias& d) {
    const QString nombre = d.nombre.trimmed();
    empresaNombre = nombre.isEmpty() ? nombreEmpresaPorOmision() : nombre;
    empresaDireccion = d.direccion.trimmed();
    empresaTelefono = d.telefono.trimmed();
    empresaEmail = d.email.trimmed();
    empresaWeb = d.web.trimmed();
    empresaLogoUrl = d.logoUrl.trimmed();
    empresaBancoNormal = d.bancoNormal.trimmed();
    empresaTitularNormal = d.titularNormal.trimmed();
    empresaClabeNormal = d.clabeNormal.trimmed();
    empresaCuentaNormal = d.cuentaNormal.trimmed();
    empresaRfcNormal = d.rfcNormal.trimmed();
    empresaBancoFiscal = d.bancoFiscal.trimmed();
    empresaTitularFiscal = d.titularFiscal.trimmed();
    empresaClabeFiscal = d.clabeFiscal.trimmed();
    empresaCuentaFiscal = d.cuentaFiscal.trimmed();
    empresaRfcFiscal = d.rfcFiscal.trimmed();
    AlmacenPreferencias& a = almacen();
    a.ponerTexto(clave::empresaNombre, empresaNombre.value());
    a.ponerTexto(clave::empresaDireccion, empresaDireccion.value());
    a.ponerTexto(clave::empresaTelefono, empresaTelefono.value());
    a.ponerTexto(clave::empresaEmail, empresaEmail.value());
    a.ponerTexto(clave::empresaWeb, empresaWeb.value());
    a.ponerTexto(clave::empresaLogoUrl, empresaLogoUrl.value());
    a.ponerTexto(clave::empresaBancoNormal, empresaBancoNormal.value());
    a.ponerTexto(clave::empresaTitularNormal, empresaTitularNormal.value());
    a.ponerTexto(clave::empresaClabeNormal, empresaClabeNormal.value());
    a.ponerTexto(clave::empresaCuentaNormal, empresaCuentaNormal.value());
    a.ponerTexto(clave::empresaRfcNormal, empresaRfcNormal.value());
    a.ponerTexto(clave::empresaBancoFiscal, empresaBancoFiscal.value());
    a.ponerTexto(clave::empresaTitularFiscal, empresaTitularFiscal.value());
    a.ponerTexto(clave::empresaClabeFiscal, empresaClabeFiscal.value());
    a.ponerTexto(clave::empresaCuentaFiscal, empresaCuentaFiscal.value());
    a.ponerTexto(clave::empresaRfcFiscal, empresaRfcFiscal.value());
}

void AppSettingsService::guardarImpresoraTipo(const QString& tipo) {
    ponerTexto(impresoraTipo, clave::impresoraTipo, normalizarImpresoraTipo(tipo, true));
}

namespace {
// Una impresora sin dirección no se puede usar: su nombre suelto no se guarda.
void guardarImpresoraSistema(QProperty<QString>& url, const QString& claveUrl, QProperty<QString>& nombre,
                             const QString& claveNombre, const QString& nuevoNombre,
                             const QString& nuevaUrl) {
    url = nuevaUrl.trimmed();
    nombre = url.value().isEmpty() ? QString() : nuevoNombre.trimmed();
    AlmacenPreferencias& a = almacen();
    a.ponerTexto(claveUrl, url.value());
    a.ponerTexto(claveNombre, nombre.value());
}
} // namespace

void AppSettingsService::guardarImpresoraSistemaTicket(const QString& nombre, const QString& url) {
    guardarImpresoraSistema(impresoraSistemaTicketUrl, clave::impresoraSistemaTicketUrl,
                            impresoraSistemaTicketNombre, clave::impresoraSistemaTicketNombre, nombre, url);
}

void AppSettingsService::guardarImpresoraSistemaHoja(const QString& nombre, const QString& url) {
    guardarImpresoraSistema(impresoraSistemaHojaUrl, clave::impresoraSistemaHojaUrl,
                            impresoraSistemaHojaNombre, clave::impresoraSistemaHojaNombre, nombre, url);
}

void AppSettingsService::guardarImpresoraSistemaEtiqueta(const QString& nombre, const QString& url) {
    guardarImpresoraSistema(impresoraSistemaEtiquetaUrl, clave::impresoraSistemaEtiquetaUrl,
                            impresoraSistemaEtiquetaNombre, clave::impresoraSistemaEtiquetaNombre, nombre,
                            url);
}

void AppSettingsService::guardarImpresoraAbrirCajon(bool valor) {
    ponerBool(impresoraAbrirCajon, clave::impresoraAbrirCajon, valor);
}

void AppSettingsService::guardarImpresoraAutocorte(bool valor) {
    impresoraAutocorte = std::optional<bool>(valor);
    almacen().ponerBool(clave::impresoraAutocorte, valor);
}

void AppSettingsService::guardarImpresoraMargenes(double izquierdoMm, double derechoMm) {
    impresoraMargenIzqMm = normalizarMargenImpresoraMm(izquierdoMm);
    impresoraMargenDerMm = normalizarMargenImpresoraMm(derechoMm);
    AlmacenPreferencias& a = almacen();
    a.ponerDoble(clave::impresoraMargenIzqMm, impresoraMargenIzqMm.value());
    a.ponerDoble(clave::impresoraMargenDerMm, impresoraMargenDerMm.value());
}

void AppSettingsService::guardarImpresoraIntensidad(int nivel) {
    ponerEntero(impresoraIntensidad, clave::impresoraIntensidad, nivelOscuridad(nivel));
}

void AppSettingsService::guardarTicketNegritas(bool valor) {
    ponerBool(ticketNegritas, clave::ticketNegritas, valor);
}

void AppSettingsService::guardarCabezaImpresora(const CambioCabezaImpresora& cambio) {
    if (cambio.familia)
        ponerTexto(cabezaFamilia, clave::cabezaFamilia, normalizarFamiliaCabeza(*cambio.familia));
    if (cambio.densidad) ponerEntero(cabezaDensidad, clave::cabezaDensidad, nivelOscuridad(*cambio.densidad));
    if (cambio.velocidad)
        ponerEntero(cabezaVelocidad, clave::cabezaVelocidad, velocidadCabeza(*cambio.velocidad));
}

void AppSettingsService::guardarImpresoraEngrosar(bool valor) {
    ponerBool(impresoraEngrosar, clave::impresoraEngrosar, valor);
}

void AppSettingsService::guardarImpresoraWindowsDirecto(bool valor) {
    ponerBool(impresoraWindowsDirecto, clave::impresoraWindowsDirecto, valor);
}

void AppSettingsService::guardarImpresoraRed(const QString& ip, int puerto) {
    impresoraIp = ip.trimmed();
    impresoraPuerto = puertoValido(puerto);
    AlmacenPreferencias& a = almacen();
    a.ponerTexto(clave::impresoraIp, impresoraIp.value());
    a.ponerEntero(clave::impresoraPuerto, impresoraPuerto.value());
}

void AppSettingsService::guardarImpresoraAutoConectar(bool valor) {
    ponerBool(impresoraAutoConectar, clave::impresoraAutoConectar, valor);
}

void AppSettingsService::guardarImpresoraAnchoMm(int anchoMm) {
    ponerEntero(impresoraAnchoMm, clave::impresoraAnchoMm, anchoPapelMm(anchoMm));
}

void AppSettingsService::limpiarImpresoraSeleccionada() {
    impresoraNombre = QString();
    impresoraDireccion = QString();
    AlmacenPreferencias& a = almacen();
    a.quitar(clave::impresoraNombre);
    a.quitar(clave::impresoraDireccion);
}

void AppSettingsService::guardarImpresoraDriverPerfil(const QString& perfil) {
    ponerTexto(impresoraDriverPerfil, clave::impresoraDriverPerfil, perfilDriver(perfil));
}

void AppSettingsService::guardarLectorCodigo(const QString& lector) {
    ponerTexto(lectorCodigo, clave::lectorCodigo, LectorCodigo::normalizar(lector));
}

void AppSettingsService::guardarConfigEtiquetas(const ConfigImpresoraEtiquetas& config) {
    configEtiquetas = config;
    almacen().ponerTexto(clave::configEtiquetas, json::aTexto(configEtiquetas.value().toJson()));
}

void AppSettingsService::guardarEtiquetasAlGuardarIngreso(bool valor) {
    ponerBool(etiquetasAlGuardarIngreso, clave::etiquetasAlGuardarIngreso, valor);
}

} // namespace nuvra
