/*
 * Checks a settings service against a swappable preference store: what it loads, how it normalises
 * values, in which order it writes them, and when it asks for the user's preferences to be
 * uploaded. Tests seed or replace the store, build a service, call restore or a setter, then
 * compare its observables, the stored keys and the state of its upload timer. The store is shared
 * state reached globally, so a replacement must be installed before the service under test uses
 * it. The colour keys, factory colours, enum and observable names are parallel lists joined by
 * index. The timing tests really wait, because the upload request comes from a delayed timer.
 */
#include "apoyo/entorno.h"
#include "apoyo/prueba.h"
#include "core/settings/app_settings_service.h"
#include "marco/json/json.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/reactivo.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <functional>

using namespace nuvra;

namespace {

// Almacén que anota el orden de las escrituras y puede fallar en una clave dada.
class AlmacenQueAnota : public AlmacenPreferenciasMemoria {
public:
    // A key is added only once its write has passed the failure check, so a rejected write leaves
    // no trace here. The list keeps growing until a test clears it.
    QStringList escritas; // las claves quitadas llevan "-" delante
    // Compared with the whole key, and only for writes: removing that key does not fail.
    QString fallarEn;

    // The throw comes before both the note and the base call, so a failed write changes neither
    // the log nor the stored value, as with a disk that refused it.
    void escribir(const QString& clave, const QVariant& valor) override {
        if (clave == fallarEn) throw ErrorPreferencias("disco lleno");
        escritas << clave;
        AlmacenPreferenciasMemoria::escribir(clave, valor);
    }
    // The removal is logged even if the key was absent, because the base class is asked only
    // afterwards.
    void quitar(const QString& clave) override {
        escritas << QStringLiteral("-") + clave;
        AlmacenPreferenciasMemoria::quitar(clave);
    }
};

// Deja ver la marca de "aplicando preferencias remotas".
class AjustesConMarcaRemota : public AppSettingsService {
public:
    using AppSettingsService::AplicandoPreferenciasRemotas;
};

// Keeps the three states apart: no value becomes an invalid QVariant, while true and false become
// valid ones. Collapsing nullopt into false would hide the difference between "not set" and
// "switched off".
QVariant opcional(const std::optional<bool>& v) {
    return v ? QVariant(*v) : QVariant();
}

// Todos los observables por nombre, para comparar servicios y leer filas de tablas.
QVariantMap instantanea(const AppSettingsService& s) {
    // Enums and the label configuration are turned into text, so a table row can state the
    // expected value as a plain string. An observable left out of this map is not compared by any
    // test that relies on the snapshot, so a new setting has to be added here to be covered by the
    // restart and first-run checks.
    return {
        {"modoTema", textoModoTema(s.modoTema.value())},
        {"compartirMostrarDisponibilidad", s.compartirMostrarDisponibilidad.value()},
        {"compartirMostrarDescripcion", s.compartirMostrarDescripcion.value()},
        {"compartirAdjuntarImagen", s.compartirAdjuntarImagen.value()},
        {"pdfConImagenesProductos", s.pdfConImagenesProductos.value()},
        {"ticketMostrarLogoYDatosEmpresa", s.ticketMostrarLogoYDatosEmpresa.value()},
        {"mostrarCostoCompraDetalleArticulo", s.mostrarCostoCompraDetalleArticulo.value()},
        {"mostrarClaveProveedorEnApp", s.mostrarClaveProveedorEnApp.value()},
        {"ocultarCostoCompraDetalleArticulo", s.ocultarCostoCompraDetalleArticulo.value()},
        {"verSkuProveedorArticulos", s.verSkuProveedorArticulos.value()},
        {"verNotasInternasArticulos", s.verNotasInternasArticulos.value()},
        {"verUrlWebArticulos", s.verUrlWebArticulos.value()},
        {"verPrecioCompraArticulos", s.verPrecioCompraArticulos.value()},
        {"impresoraTipo", s.impresoraTipo.value()},
        {"impresoraSistemaTicketUrl", s.impresoraSistemaTicketUrl.value()},
        {"impresoraSistemaTicketNombre", s.impresoraSistemaTicketNombre.value()},
        {"impresoraSistemaHojaUrl", s.impresoraSistemaHojaUrl.value()},
        {"impresoraSistemaHojaNombre", s.impresoraSistemaHojaNombre.value()},
        {"impresoraSistemaEtiquetaUrl", s.impresoraSistemaEtiquetaUrl.value()},
        {"impresoraSistemaEtiquetaNombre", s.impresoraSistemaEtiquetaNombre.value()},
        {"impresoraAbrirCajon", s.impresoraAbrirCajon.value()},
        {"impresoraAutocorte", opcional(s.impresoraAutocorte.value())},
        {"impresoraMargenIzqMm", s.impresoraMargenIzqMm.value()},
        {"impresoraMargenDerMm", s.impresoraMargenDerMm.value()},
        {"impresoraIntensidad", s.impresoraIntensidad.value()},
        {"ticketNegritas", s.ticketNegritas.value()},
        {"cabezaFamilia", s.cabezaFamilia.value()},
        {"cabezaDensidad", s.cabezaDensidad.value()},
        {"cabezaVelocidad", s.cabezaVelocidad.value()},
        {"impresoraEngrosar", s.impresoraEngrosar.value()},
        {"impresoraWindowsDirecto", s.impresoraWindowsDirecto.value()},
        {"impresoraIp", s.impresoraIp.value()},
        {"impresoraPuerto", s.impresoraPuerto.value()},
        {"impresoraAutoConectar", s.impresoraAutoConectar.value()},
        {"impresoraAnchoMm", s.impresoraAnchoMm.value()},
        {"impresoraNombre", s.impresoraNombre.value()},
        {"impresoraDireccion", s.impresoraDireccion.value()},
        {"impresoraDriverPerfil", s.impresoraDriverPerfil.value()},
        {"lectorCodigo", s.lectorCodigo.value()},
        {"configEtiquetas", json::aTexto(s.configEtiquetas.value().toJson())},
        {"etiquetasAlGuardarIngreso", s.etiquetasAlGuardarIngreso.value()},
        {"empresaNombre", s.empresaNombre.value()},
        {"empresaDireccion", s.empresaDireccion.value()},
        {"empresaTelefono", s.empresaTelefono.value()},
        {"empresaEmail", s.empresaEmail.value()},
        {"empresaWeb", s.empresaWeb.value()},
        {"empresaLogoUrl", s.empresaLogoUrl.value()},
        {"empresaBancoNormal", s.empresaBancoNormal.value()},
        {"empresaTitularNormal", s.empresaTitularNormal.value()},
        {"empresaClabeNormal", s.empresaClabeNormal.value()},
        {"empresaCuentaNormal", s.empresaCuentaNormal.value()},
        {"empresaRfcNormal", s.empresaRfcNormal.value()},
        {"empresaBancoFiscal", s.empresaBancoFiscal.value()},
        {"empresaTitularFiscal", s.empresaTitularFiscal.value()},
        {"empresaClabeFiscal", s.empresaClabeFiscal.value()},
        {"empresaCuentaFiscal", s.empresaCuentaFiscal.value()},
        {"empresaRfcFiscal", s.empresaRfcFiscal.value()},
        {"pieFacturaCotizacion", s.pieFacturaCotizacion.value()},
        {"pieAdvertenciaCotizacion", s.pieAdvertenciaCotizacion.value()},
        {"pieValidezCotizacion", s.pieValidezCotizacion.value()},
        {"pieAnticipoCotizacion", s.pieAnticipoCotizacion.value()},
        {"pieEntregaCotizacion", s.pieEntregaCotizacion.value()},
        {"pieLineasAzules", s.pieLineasAzules.value()},
        {"historialTarjetaCotizacionArgb", s.historialTarjetaCotizacionArgb.value()},
        {"historialTarjetaVentaCreditoArgb", s.historialTarjetaVentaCreditoArgb.value()},
        {"historialTarjetaVentaContadoArgb", s.historialTarjetaVentaContadoArgb.value()},
        {"historialTarjetaVentaFacturadaArgb", s.historialTarjetaVentaFacturadaArgb.value()},
        {"historialTarjetaCanceladaArgb", s.historialTarjetaCanceladaArgb.value()},
        {"historialTarjetaUnidaArgb", s.historialTarjetaUnidaArgb.value()},
        {"historialTarjetaFacturaCanceladaArgb", s.historialTarjetaFacturaCanceladaArgb.value()},
        {"vistaCompactaArticulos", s.vistaCompactaArticulos.value()},
        {"feedbackEscanerArticulos", s.feedbackEscanerArticulos.value()},
        {"tonoNotificacionesAgenda", s.tonoNotificacionesAgenda.value()},
        {"tonoPersonalizadoPath", s.tonoPersonalizadoPath.value()},
        {"tonoPersonalizadoNombre", s.tonoPersonalizadoNombre.value()},
        {"vibrarNotificacionesAgenda", s.vibrarNotificacionesAgenda.value()},
    };
}

// These three texts are what the service gives when no footer lines are stored. Their order,
// validity, deposit, delivery, is also the order of the list built from them.
const QString kValidez = QStringLiteral("* COTIZACION VALIDA 5 DIAS");
const QString kAnticipo = QStringLiteral("* 50% ANTICIPO EL FINAL VA CONTRA ENTREGA");
const QString kEntrega =
    QStringLiteral("* DESPUES DE CONFIRMAR SE PIDE MATERIAL PUEDE TARDAR HASTA 7 DIAS HABILES");

// The position of each key matters: the same index picks its factory colour, its entry in the
// migration enum and its observable name. Reordering or inserting here means changing those lists
// as well. The order is also the one in which the factory reset is expected to write.
const QStringList kClavesColor{
    QStringLiteral("app.historial_ventas.color_tarjeta_cotizacion_argb"),
    QStringLiteral("app.historial_ventas.color_tarjeta_venta_credito_argb"),
    QStringLiteral("app.historial_ventas.color_tarjeta_venta_contado_argb"),
    QStringLiteral("app.historial_ventas.color_tarjeta_venta_facturada_argb"),
    QStringLiteral("app.historial_ventas.color_tarjeta_cancelada_argb"),
    QStringLiteral("app.historial_ventas.color_tarjeta_unida_argb"),
    QStringLiteral("app.historial_ventas.color_tarjeta_factura_cancelada_argb"),
};
// Opaque ARGB values, index by index with kClavesColor. With alpha FF they exceed the range of a
// signed 32-bit integer, hence quint32 here and qint64 when they are read back from the store.
const QList<quint32> kColoresFabrica{0xFFE0E0E0, 0xFFF8BBD0, 0xFF43A047, 0xFFFFF59D,
                                     0xFFE53935, 0xFFE8F5E9, 0xFF6A1B9A};
// Holds the number of the last colour migration applied. A stored value below 9, or none, makes
// the next restore run the migration.
const QString kVersionColores = QStringLiteral("app.historial.colores_migracion_v");

// Reaches the private upload timer through the QObject tree. It relies on the service having one
// QTimer child: with a second one, findChild could return the wrong timer, and with none the
// callers would dereference null.
QTimer* temporizador(AppSettingsService& s) {
    return s.findChild<QTimer*>();
}

} // namespace

using Setter = std::function<void(AppSettingsService&)>;
// Makes std::function usable as a test data column, which travels through Qt's meta-type system.
// The macro specialises a Qt template, so it has to stay outside any namespace.
Q_DECLARE_METATYPE(Setter)

class PruebaAppSettingsService : public QObject {
    Q_OBJECT

    std::shared_ptr<AlmacenPreferenciasMemoria> almacen_;

private Q_SLOTS:
    // Qt Test runs this before each test function and before each data row, so no row sees keys
    // left by another. Tests that install their own store must look at that one, since almacen_
    // still points to the store made here.
    void init() { almacen_ = pruebas::reiniciarEntorno(); }

    // --- Restauración ------------------------------------------------------------------

    void primerArranqueEscribeSoloLosColoresYSegundoNada() {
        // Never restored, so it keeps the values set by the constructor and serves as the
        // reference for a restore from an empty store.
        AppSettingsService recienCreado;
        AppSettingsService s;
        s.restaurarPreferencias();
        // Lo de fábrica del constructor es lo mismo que da un almacén vacío.
        QCOMPARE(instantanea(s), instantanea(recienCreado));
        QCOMPARE(s.impresoraTipo.value(), QStringLiteral("SISTEMA"));
        QCOMPARE(s.impresoraPuerto.value(), 9100);
        QCOMPARE(s.impresoraAnchoMm.value(), 58);
        QCOMPARE(s.impresoraDriverPerfil.value(), QStringLiteral("GENERIC_ESC_POS"));
        // Nullopt, not false: with nothing stored, the autocut choice stays undecided.
        QCOMPARE(s.impresoraAutocorte.value(), std::nullopt);
        QCOMPARE(s.empresaNombre.value(), QStringLiteral("Mi empresa"));
        QCOMPARE(s.pieLineasAzules.value(), (QStringList{kValidez, kAnticipo, kEntrega}));
        QCOMPARE(s.configEtiquetas.value(), ConfigImpresoraEtiquetas{});
        QCOMPARE(s.modoTema.value(), ModoTema::light);

        // Exactly the seven colours and the migration version may be written. The other defaults
        // live only in memory and are not saved until a setter is called.
        QStringList esperadas = kClavesColor;
        esperadas << kVersionColores;
        QStringList guardadas = almacen_->claves();
        // Both lists are sorted because only the set of keys matters here, not the order in which
        // the store returns them.
        guardadas.sort();
        esperadas.sort();
        QCOMPARE(guardadas, esperadas);
        // Seven colours plus one version number. The count also catches a key written twice, which
        // the comparison of key names would miss.
        QCOMPARE(almacen_->escrituras, 8);
        for (int i = 0; i < kClavesColor.size(); ++i) {
            QCOMPARE(almacen_->entero(kClavesColor[i]), static_cast<qint64>(kColoresFabrica[i]));
        }
        // The version is stored so that the next restore finds it up to date and leaves the chosen
        // colours alone.
        QCOMPARE(almacen_->entero(kVersionColores), 9);
        // The first run changed colours that belong to the user's uploaded preferences, so an
        // upload must be pending.
        QVERIFY(temporizador(s)->isActive());

        // A second service on the same store finds everything in place: the write count stays at 8
        // and no upload is scheduled. Without this, each start would write and upload again.
        AppSettingsService otra;
        otra.restaurarPreferencias();
        QCOMPARE(almacen_->escrituras, 8);
        QVERIFY(!temporizador(otra)->isActive());
        QCOMPARE(instantanea(otra), instantanea(s));
    }

    void restaurarNormaliza_data() {
        QTest::addColumn<QVariantMap>("guardado");
        QTest::addColumn<QString>("observable");
        QTest::addColumn<QVariant>("esperado");

        // Each row gives the raw stored keys, the name of one observable as spelled in
        // instantanea, and the value expected there after the restore.
        const auto fila = [](const char* nombre, QVariantMap g, const char* obs, QVariant e) {
            QTest::newRow(nombre) << g << QString::fromLatin1(obs) << e;
        };
        // The theme is matched with its exact case: "DARK" is not recognised and falls back to
        // light, while "dark" in the next row is accepted. Printer type, head family and scanner
        // do ignore case.
        fila("tema DARK", {{"app.theme.mode", "DARK"}}, "modoTema", "light");
        fila("tema dark", {{"app.theme.mode", "dark"}}, "modoTema", "dark");
        fila("tema system", {{"app.theme.mode", "system"}}, "modoTema", "system");
        fila("tema vacío", {{"app.theme.mode", ""}}, "modoTema", "light");
        // Text that cannot be read as a boolean gives the setting's own default, here true, rather
        // than false.
        fila("bool ilegible", {{"app.compartir.adjuntar_imagen", "quizá"}}, "compartirAdjuntarImagen", true);
        // One stored key feeds two opposite observables: hiding the cost as true must show up as
        // "mostrar" being false.
        fila("ocultar costo", {{"app.articulos.detalle.ocultar_costo_compra", true}},
             "mostrarCostoCompraDetalleArticulo", false);

        // Bluetooth is not accepted as a printer type here and ends up as SISTEMA; the setter is
        // expected to do the same.
        fila("tipo bluetooth", {{"app.impresora.tipo", "bluetooth"}}, "impresoraTipo", "SISTEMA");
        fila("tipo red", {{"app.impresora.tipo", " red "}}, "impresoraTipo", "RED");
        // A stored false has to come back as false and not be taken for "nothing stored", which
        // would give nullopt.
        fila("autocorte falso", {{"app.impresora.autocorte", false}}, "impresoraAutocorte", false);
        // Margins go to the nearest half millimetre: 3.3 x 2 = 6.6, rounded to 7, halved to 3.5.
        fila("margen 3.3", {{"app.impresora.margen_izq_mm", 3.3}}, "impresoraMargenIzqMm", 3.5);
        // Margins out of range are clamped to the nearest limit, so 12 becomes 10 and -1 becomes
        // 0. The integer settings further down behave differently and return to their default.
        fila("margen 12", {{"app.impresora.margen_izq_mm", 12.0}}, "impresoraMargenIzqMm", 10.0);
        fila("margen -1", {{"app.impresora.margen_izq_mm", -1.0}}, "impresoraMargenIzqMm", 0.0);
        // Exactly halfway goes up: 3.25 x 2 = 6.5, rounded to 7, which gives 3.5 and not 3.0.
        fila("margen der 3.25", {{"app.impresora.margen_der_mm", 3.25}}, "impresoraMargenDerMm", 3.5);
        fila("margen der texto", {{"app.impresora.margen_der_mm", "ancho"}}, "impresoraMargenDerMm", 0.0);
        // Out of range means the default 1, not the closest limit: clamping 5 to the range 0 to 2
        // would have given 2. Rows 0 and 2 check that both ends are valid, so zero is not mistaken
        // for a missing value.
        fila("intensidad 5", {{"app.impresora.intensidad", 5}}, "impresoraIntensidad", 1);
        fila("intensidad 0", {{"app.impresora.intensidad", 0}}, "impresoraIntensidad", 0);
        fila("intensidad 2", {{"app.impresora.intensidad", 2}}, "impresoraIntensidad", 2);
        fila("familia epson", {{"app.impresora.cabeza_familia", " epson "}}, "cabezaFamilia", "EPSON");
        fila("familia rara", {{"app.impresora.cabeza_familia", "ZEBRA"}}, "cabezaFamilia", "GENERAL");
        // Density follows the same pattern as intensity, with 0 valid and 3 replaced by 1. Speed
        // has a different default: 2 is already out of range there and gives 0.
        fila("densidad 3", {{"app.impresora.cabeza_densidad", 3}}, "cabezaDensidad", 1);
        fila("densidad 0", {{"app.impresora.cabeza_densidad", 0}}, "cabezaDensidad", 0);
        fila("velocidad 2", {{"app.impresora.cabeza_velocidad", 2}}, "cabezaVelocidad", 0);
        fila("velocidad 1", {{"app.impresora.cabeza_velocidad", 1}}, "cabezaVelocidad", 1);
        // Ports 0 and 70000 fall outside 1 to 65535 and give 9100; 65535 itself is kept, which
        // fixes the upper end as inclusive.
        fila("puerto 0", {{"app.impresora.puerto", 0}}, "impresoraPuerto", 9100);
        fila("puerto 70000", {{"app.impresora.puerto", 70000}}, "impresoraPuerto", 9100);
        fila("puerto 9101", {{"app.impresora.puerto", 9101}}, "impresoraPuerto", 9101);
        fila("puerto 65535", {{"app.impresora.puerto", 65535}}, "impresoraPuerto", 65535);
        // An unsupported paper width is not moved to the nearest one: 100 gives 58 even though 80
        // is closer.
        fila("ancho 100", {{"app.impresora.ancho_mm", 100}}, "impresoraAnchoMm", 58);
        fila("ancho 80", {{"app.impresora.ancho_mm", 80}}, "impresoraAnchoMm", 80);
        // The restore takes the address as stored, spaces included. Trimming happens in
        // guardarImpresoraRed, so only values saved through it are trimmed.
        fila("ip sin recortar", {{"app.impresora.ip", " 10.0.0.9 "}}, "impresoraIp", " 10.0.0.9 ");

        fila("lector pda", {{"app.articulos.lector_codigo", " PDA "}}, "lectorCodigo", "pda");
        fila("lector raro", {{"app.articulos.lector_codigo", "laser"}}, "lectorCodigo", "camara");
        {
            // The expected text is built from the class itself, so the row does not depend on how
            // the JSON is laid out. Only the type falls back to the default; the valid density 12
            // in the same object must survive.
            ConfigImpresoraEtiquetas c;
            c.densidad = 12;
            fila("etiquetas bluetooth en escritorio",
                 {{"app.etiquetas.config", R"({"tipo":"BLUETOOTH","densidad":12})"}}, "configEtiquetas",
                 json::aTexto(c.toJson()));
        }
        // Blank text, valid JSON that is not an object, and truncated JSON must all give the
        // complete factory configuration instead of an error or a half-filled object.
        const QString etiquetasFabrica = json::aTexto(ConfigImpresoraEtiquetas{}.toJson());
        fila("etiquetas en blanco", {{"app.etiquetas.config", "   "}}, "configEtiquetas", etiquetasFabrica);
        fila("etiquetas lista", {{"app.etiquetas.config", "[1,2]"}}, "configEtiquetas", etiquetasFabrica);
        fila("etiquetas rotas", {{"app.etiquetas.config", "{\"tipo\":"}}, "configEtiquetas",
             etiquetasFabrica);

        fila("empresa guardada", {{"app.empresa.nombre", "Ferretería Sol"}}, "empresaNombre",
             "Ferretería Sol");

        // Elements are trimmed, empty ones dropped and numbers turned into text, so " a ", "" and
        // 5 leave "a" and "5".
        fila("líneas con número", {{"app.cotizacion.pie.lineas_azules", R"([" a ", "", 5])"}},
             "pieLineasAzules", QStringList{"a", "5"});
        // Valid JSON of the wrong kind yields an empty list, whereas text that does not parse, in
        // the next row, is treated as if nothing were stored and yields the three default lines.
        fila("líneas objeto", {{"app.cotizacion.pie.lineas_azules", R"({"a":1})"}}, "pieLineasAzules",
             QStringList{});
        fila("líneas no json", {{"app.cotizacion.pie.lineas_azules", "no es json"}}, "pieLineasAzules",
             QStringList{kValidez, kAnticipo, kEntrega});
        // With no list stored, the lines are put together from the three separate footer keys,
        // each falling back to its own default when missing.
        fila("líneas faltan, validez propia", {{"app.cotizacion.pie.validez", "* VALIDA 3 DIAS"}},
             "pieLineasAzules", QStringList{"* VALIDA 3 DIAS", kAnticipo, kEntrega});
        // The unclosed list is ignored and the separate keys are used again. A delivery text saved
        // as empty counts as a choice and stays as an empty third line; it is neither dropped nor
        // replaced by the default.
        fila("líneas rotas, entrega vacía",
             {{"app.cotizacion.pie.entrega", ""}, {"app.cotizacion.pie.lineas_azules", "[\"a\""}},
             "pieLineasAzules", QStringList{kValidez, kAnticipo, ""});

        fila("tono alarma", {{"app.notificaciones.agenda.tono", " Alarma "}}, "tonoNotificacionesAgenda",
             "alarma");
        fila("tono desconocido", {{"app.notificaciones.agenda.tono", "jazz"}}, "tonoNotificacionesAgenda",
             "predeterminado");
        // The custom tone is only valid together with a file path. Without one, or with a path of
        // only spaces as in the next row, the restore goes back to the standard tone.
        fila("tono personalizado sin archivo", {{"app.notificaciones.agenda.tono", "personalizado"}},
             "tonoNotificacionesAgenda", "predeterminado");
        fila("tono personalizado con archivo en blanco",
             {{"app.notificaciones.agenda.tono", "personalizado"},
              {"app.notificaciones.agenda.tono_personalizado_path", "   "}},
             "tonoNotificacionesAgenda", "predeterminado");
        fila("tono personalizado con archivo",
             {{"app.notificaciones.agenda.tono", "PERSONALIZADO"},
              {"app.notificaciones.agenda.tono_personalizado_path", " C:/tonos/a.mp3 "}},
             "tonoNotificacionesAgenda", "personalizado");
        fila("ruta del tono recortada",
             {{"app.notificaciones.agenda.tono_personalizado_path", " C:/tonos/a.mp3 "}},
             "tonoPersonalizadoPath", "C:/tonos/a.mp3");
    }
    void restaurarNormaliza() {
        QFETCH(QVariantMap, guardado);
        QFETCH(QString, observable);
        QFETCH(QVariant, esperado);
        // The keys are written straight to the store, past the setters, because the setters would
        // normalise them and the restore would have nothing left to correct.
        for (auto it = guardado.cbegin(); it != guardado.cend(); ++it)
            almacen_->escribir(it.key(), it.value());
        AppSettingsService s;
        s.restaurarPreferencias();
        const QVariantMap foto = instantanea(s);
        // A misspelled observable would otherwise give an invalid QVariant and fail with a
        // confusing comparison; this reports the name instead.
        QVERIFY2(foto.contains(observable), qPrintable(observable));
        QCOMPARE(foto.value(observable), esperado);
    }

    // Each row places one colour under test in a store whose other colours are at factory values.
    // The last column tells whether that colour must be written again; the write of the version
    // number is counted separately.
    void migracionDeColores_data() {
        QTest::addColumn<int>("version");       // -1: sin versión guardada
        QTest::addColumn<int>("indice");        // qué color de kClavesColor
        QTest::addColumn<QVariant>("guardado"); // inválido: la clave falta
        QTest::addColumn<quint32>("esperado");
        QTest::addColumn<bool>("reescrito");

        const auto fila = [](const char* n, int v, int i, QVariant g, quint32 e, bool r) {
            QTest::newRow(n) << v << i << g << e << r;
        };
        // Same order as kClavesColor, since the values are used as indexes into it.
        enum { cotizacion, credito, contado, facturada, cancelada, unida, facturaCancelada };
        // Stored as a signed 64-bit number, because an opaque ARGB value does not fit in a signed
        // 32-bit one.
        const auto c = [](quint32 x) { return QVariant(static_cast<qint64>(x)); };
        // Below version 9, the cash, merged and cancelled-invoice colours return to factory even
        // if the user chose them. The version 9 rows for cash and merged show the same kind of
        // choice being kept.
        fila("v8 contado elegido vuelve a fábrica", 8, contado, c(0xFF1565C0), 0xFF43A047, true);
        fila("sin versión, unida elegida vuelve", -1, unida, c(0xFF000000), 0xFFE8F5E9, true);
        fila("v8 factura cancelada vuelve", 8, facturaCancelada, c(0xFF112233), 0xFF6A1B9A, true);
        // The invoiced colour is not part of that reset: even at version 0 a chosen green stays,
        // and the only write is the version number.
        fila("v0 facturada elegida se respeta", 0, facturada, c(0xFF00FF00), 0xFF00FF00, false);
        fila("v3 facturada antigua", 3, facturada, c(0xFFFFE0B2), 0xFFFFF59D, true);
        // This old invoiced colour is replaced at version 9 as well, so the correction depends on
        // the value found and not on the stored version.
        fila("v9 facturada antigua", 9, facturada, c(0xFFFFE0B2), 0xFFFFF59D, true);
        fila("v9 contado elegido se queda", 9, contado, c(0xFF1565C0), 0xFF1565C0, false);
        // A missing colour is filled in and written even when the version is current, without any
        // version write.
        fila("v9 contado falta", 9, contado, QVariant(), 0xFF43A047, true);
        fila("v9 unida elegida", 9, unida, c(0xFF000000), 0xFF000000, false);
        fila("v9 cancelada pálida de la lista", 9, cancelada, c(0xFFFFCDD2), 0xFFE53935, true);
        // A strong blue is a legitimate choice; only pale tones are taken for old defaults of the
        // cancelled card.
        fila("v9 cancelada azul fuerte", 9, cancelada, c(0xFF1E88E5), 0xFF1E88E5, false);
        fila("v9 cancelada índigo claro", 9, cancelada, c(0xFFE0E0F8), 0xFFE53935, true);
        // Red 255, green 195, blue 215 give a hue of 60 x (195 - 215) / 60 = -20, that is 340
        // degrees, which still counts as pale red and is replaced. The lilac in the next row is at
        // about 306 degrees and stays.
        fila("v9 cancelada rojo pastel tono 340", 9, cancelada, c(0xFFFFC3D7), 0xFFE53935, true);
        fila("v9 cancelada lila se queda", 9, cancelada, c(0xFFFFD0FA), 0xFFFFD0FA, false);
        // A pure grey has no saturation, so no hue can be read from it and it is kept despite
        // being very light.
        fila("v9 cancelada gris claro", 9, cancelada, c(0xFFF5F5F5), 0xFFF5F5F5, false);
        fila("v9 cotización de la lista", 9, cotizacion, c(0xFFBBDEFB), 0xFFE0E0E0, true);
        // Light blue is replaced by the quote card's factory grey, while the darker blue in the
        // next row, of a similar hue, is kept: lightness decides.
        fila("v9 cotización azul claro", 9, cotizacion, c(0xFFD0E8F8), 0xFFE0E0E0, true);
        fila("v9 cotización azul oscuro", 9, cotizacion, c(0xFF2196F3), 0xFF2196F3, false);
        fila("v9 cotización falta", 9, cotizacion, QVariant(), 0xFFE0E0E0, true);
        fila("v9 crédito de la lista", 9, credito, c(0xFFFFECB3), 0xFFF8BBD0, true);
        fila("v9 crédito naranja claro", 9, credito, c(0xFFFFE5CC), 0xFFF8BBD0, true);
        // HSL saturation of F3EFEB: maximum 243, minimum 235, so 8 / (510 - 478) = 0.25, and the
        // limit is inclusive. One step more of blue in the next row gives 7 / (510 - 479), about
        // 0.226, and the colour is kept.
        fila("v9 crédito saturación justo 0.25", 9, credito, c(0xFFF3EFEB), 0xFFF8BBD0, true);
        fila("v9 crédito saturación bajo 0.25", 9, credito, c(0xFFF3EFEC), 0xFFF3EFEC, false);
        fila("v9 crédito morado", 9, credito, c(0xFF8E24AA), 0xFF8E24AA, false);
        // A value that cannot be read as a number is handled like a missing one: factory colour,
        // written back.
        fila("v9 crédito ilegible", 9, credito, QVariant(QStringLiteral("rosa")), 0xFFF8BBD0, true);
    }
    void migracionDeColores() {
        QFETCH(int, version);
        QFETCH(int, indice);
        QFETCH(QVariant, guardado);
        QFETCH(quint32, esperado);
        QFETCH(bool, reescrito);
        // All seven start at factory values so that only the colour under test can cause a colour
        // write. It also means that a reset which finds the factory value already there must not
        // write it again.
        for (int i = 0; i < kClavesColor.size(); ++i) {
            almacen_->ponerEntero(kClavesColor[i], kColoresFabrica[i]);
        }
        // For -1 the key is left out, which is the state of a store from before any migration, not
        // one with a negative version.
        if (version >= 0) almacen_->ponerEntero(kVersionColores, version);
        if (guardado.isValid()) {
            almacen_->escribir(kClavesColor[indice], guardado);
        } else {
            almacen_->quitar(kClavesColor[indice]);
        }
        // Seeding also counts as writing, so the counter starts again just before the restore.
        almacen_->escrituras = 0;

        AppSettingsService s;
        s.restaurarPreferencias();

        const QStringList observables{
            "historialTarjetaCotizacionArgb",      "historialTarjetaVentaCreditoArgb",
            "historialTarjetaVentaContadoArgb",    "historialTarjetaVentaFacturadaArgb",
            "historialTarjetaCanceladaArgb",       "historialTarjetaUnidaArgb",
            "historialTarjetaFacturaCanceladaArgb"};
        QCOMPARE(instantanea(s).value(observables[indice]).value<quint32>(), esperado);
        QCOMPARE(almacen_->entero(kClavesColor[indice]), static_cast<qint64>(esperado));
        // Any version from -1 to 8 runs the migration; 9 does not.
        const bool reinicio = version < 9;
        // At v8 with a chosen cash colour: one colour plus the version, 2 writes. At v0 with a
        // respected invoiced colour: only the version, 1. At v9 with a missing colour: only the
        // colour, 1.
        QCOMPARE(almacen_->escrituras, (reescrito ? 1 : 0) + (reinicio ? 1 : 0));
        QCOMPARE(almacen_->entero(kVersionColores), reinicio ? 9 : version);
        // Only the migration schedules an upload. A colour repaired at version 9 is written
        // locally and leaves the timer stopped.
        QCOMPARE(temporizador(s)->isActive(), reinicio);
    }

    void lasPreferenciasSobrevivenUnReinicioEnArchivo() {
        // En el INI todo vuelve como texto: la lectura tiene que entender lo que escribió.
        const QString ruta = pruebas::carpetaArchivos() + QStringLiteral("/preferencias.ini");
        // From here on the service works on a file, so almacen_ no longer shows what is stored.
        AlmacenPreferencias::reemplazar(std::make_shared<AlmacenPreferenciasArchivo>(ruta));
        AppSettingsService a;
        // Restoring first writes colour version 9 to the file. Otherwise the second service would
        // run the migration and put the cash colour chosen below back to factory.
        a.restaurarPreferencias();
        a.guardarModoTema(ModoTema::dark);
        a.guardarCompartirMostrarDisponibilidad(true);
        a.guardarCompartirAdjuntarImagen(false);
        a.guardarVerPrecioCompraArticulos(false);
        a.guardarVistaCompactaArticulos(true);
        a.guardarHistorialColorVentaContado(0xFF1565C0);
        // A strong blue, because a pale one could be replaced by the colour repair when the second
        // service restores.
        a.guardarHistorialColorCancelada(0xFF1E88E5);
        // The commas are deliberate: each text has to come back whole, not split into a list, and
        // the two lines must stay two.
        a.guardarPieCotizacion(
            QStringLiteral("Ojo, cable"), QStringLiteral("Precios + IVA"),
            {QStringLiteral("Válida 3 días, sin cambios"), QStringLiteral("Anticipo 30%")});
        a.guardarDatosEmpresa(
            {.nombre = QStringLiteral("Sol, S.A."), .rfcFiscal = QStringLiteral("SOL010101AAA")});
        a.guardarImpresoraTipo(QStringLiteral("red"));
        a.guardarImpresoraSistemaTicket(QStringLiteral("Térmica"), QStringLiteral("ipp://localhost/t"));
        a.guardarImpresoraAbrirCajon(true);
        // False rather than true, to prove that the text form in the file is still told apart from
        // "nothing stored".
        a.guardarImpresoraAutocorte(false);
        a.guardarImpresoraMargenes(2.5, 1.0);
        a.guardarImpresoraIntensidad(2);
        a.guardarTicketNegritas(false);
        a.guardarCabezaImpresora({.familia = QStringLiteral("epson"), .densidad = 0, .velocidad = 1});
        a.guardarImpresoraEngrosar(true);
        a.guardarImpresoraWindowsDirecto(true);
        a.guardarImpresoraRed(QStringLiteral("10.0.0.5"), 9200);
        a.guardarImpresoraAutoConectar(true);
        a.guardarImpresoraAnchoMm(80);
        a.guardarImpresoraDriverPerfil(QStringLiteral("epson_tm_p20"));
        a.guardarLectorCodigo(QStringLiteral("pda"));
        ConfigImpresoraEtiquetas etiquetas;
        etiquetas.tipo = QStringLiteral("RED");
        etiquetas.ip = QStringLiteral("10.0.0.7");
        etiquetas.anchoMm = 62.5;
        etiquetas.nivelEccQr = QStringLiteral("H");
        etiquetas.incluirPrecio = true;
        // The size key "libre" is not kept as given: it must come back as "personalizado", which
        // is checked at the end.
        a.guardarConfigEtiquetas(etiquetas.conTamano(QStringLiteral("libre")));
        a.guardarEtiquetasAlGuardarIngreso(true);

        // A new store object over the same path makes the second service depend on what reached
        // the file, not on what the first object holds in memory.
        AlmacenPreferencias::reemplazar(std::make_shared<AlmacenPreferenciasArchivo>(ruta));
        AppSettingsService b;
        b.restaurarPreferencias();
        // Compares every setting in the snapshot at once, including those not changed above, so a
        // default that turns into something else when read back is caught as well.
        QCOMPARE(instantanea(b), instantanea(a));
        QCOMPARE(b.configEtiquetas.value().claveTamano, QStringLiteral("personalizado"));
    }

    // --- Setters -----------------------------------------------------------------------

    void settersNormalizan() {
        AppSettingsService s;
        // The address is trimmed and port 0 is replaced by 9100, both in the observable and in the
        // store. The two must agree, or the value would change at the next restart.
        s.guardarImpresoraRed(QStringLiteral(" 192.168.1.50 "), 0);
        QCOMPARE(s.impresoraIp.value(), QStringLiteral("192.168.1.50"));
        QCOMPARE(s.impresoraPuerto.value(), 9100);
        QCOMPARE(almacen_->texto(QStringLiteral("app.impresora.ip")), QStringLiteral("192.168.1.50"));
        QCOMPARE(almacen_->entero(QStringLiteral("app.impresora.puerto")), 9100);
        s.guardarImpresoraRed(QStringLiteral("impresora-1.local"), 65535);
        QCOMPARE(almacen_->entero(QStringLiteral("app.impresora.puerto")), 65535);

        // 72 is not accepted and gives 58, the same rule as on restore; likewise intensity 7 gives
        // 1.
        s.guardarImpresoraAnchoMm(72);
        QCOMPARE(almacen_->entero(QStringLiteral("app.impresora.ancho_mm")), 58);
        s.guardarImpresoraIntensidad(7);
        QCOMPARE(s.impresoraIntensidad.value(), 1);
        QCOMPARE(almacen_->entero(QStringLiteral("app.impresora.intensidad")), 1);

        // 2.26 x 2 = 4.52, rounded to 5, gives 2.5; 11 is clamped to 10. The setter must reach the
        // same results as the restore.
        s.guardarImpresoraMargenes(2.26, 11);
        QCOMPARE(s.impresoraMargenIzqMm.value(), 2.5);
        QCOMPARE(s.impresoraMargenDerMm.value(), 10.0);
        QCOMPARE(almacen_->doble(QStringLiteral("app.impresora.margen_izq_mm")), 2.5);
        QCOMPARE(almacen_->doble(QStringLiteral("app.impresora.margen_der_mm")), 10.0);

        s.guardarImpresoraTipo(QStringLiteral("BLUETOOTH"));
        QCOMPARE(almacen_->texto(QStringLiteral("app.impresora.tipo")), QStringLiteral("SISTEMA"));

        s.guardarImpresoraSistemaTicket(QStringLiteral(" Térmica "), QStringLiteral(" ipp://localhost/t "));
        QCOMPARE(s.impresoraSistemaTicketNombre.value(), QStringLiteral("Térmica"));
        QCOMPARE(s.impresoraSistemaTicketUrl.value(), QStringLiteral("ipp://localhost/t"));
        // A blank URL clears the name too, so no printer name is left on show without a printer
        // behind it.
        s.guardarImpresoraSistemaHoja(QStringLiteral("Láser"), QStringLiteral("  "));
        QCOMPARE(s.impresoraSistemaHojaNombre.value(), QString());
        QCOMPARE(almacen_->texto(QStringLiteral("app.impresora.sistema_hoja_url")), QString());
        QCOMPARE(almacen_->texto(QStringLiteral("app.impresora.sistema_hoja_nombre")), QString());

        // A blank profile means the generic one, and it is stored by name rather than as an empty
        // text.
        s.guardarImpresoraDriverPerfil(QStringLiteral("  "));
        QCOMPARE(almacen_->texto(QStringLiteral("app.impresora.driver_perfil")),
                 QStringLiteral("GENERIC_ESC_POS"));
        s.guardarImpresoraDriverPerfil(QStringLiteral("epson_tm_m30"));
        QCOMPARE(s.impresoraDriverPerfil.value(), QStringLiteral("EPSON_TM_M30"));

        s.guardarLectorCodigo(QStringLiteral(" PDA "));
        QCOMPARE(almacen_->texto(QStringLiteral("app.articulos.lector_codigo")), QStringLiteral("pda"));

        QCOMPARE(s.impresoraAutocorte.value(), std::nullopt);
        s.guardarImpresoraAutocorte(false);
        // The explicit optional makes clear that the expected value is a stored false and not the
        // absence of a value.
        QCOMPARE(s.impresoraAutocorte.value(), std::optional<bool>(false));
    }

    void cabezaSoloTocaLoQueSeDa() {
        auto almacen = std::make_shared<AlmacenQueAnota>();
        AlmacenPreferencias::reemplazar(almacen);
        AppSettingsService s;
        // The speed is left unset, so its key must not be written: an unset field means "leave as
        // it is", not "back to default".
        s.guardarCabezaImpresora({.familia = QStringLiteral(" pos80 "), .densidad = 2});
        QCOMPARE(almacen->escritas,
                 (QStringList{"app.impresora.cabeza_familia", "app.impresora.cabeza_densidad"}));
        // Emptied so that the next comparison sees only the keys of the second call.
        almacen->escritas.clear();
        // Speed 3 is out of range and becomes 0. Family and density keep the values of the first
        // call, POS80 and 2, because they are not given.
        s.guardarCabezaImpresora({.velocidad = 3});
        QCOMPARE(almacen->escritas, QStringList{"app.impresora.cabeza_velocidad"});
        QCOMPARE(s.cabezaVelocidad.value(), 0);
        QCOMPARE(s.cabezaFamilia.value(), QStringLiteral("POS80"));
        QCOMPARE(s.cabezaDensidad.value(), 2);
        // All three given: the unknown family becomes GENERAL, density 9 goes to its default 1 and
        // speed 1 is valid.
        s.guardarCabezaImpresora({.familia = QStringLiteral("zebra"), .densidad = 9, .velocidad = 1});
        QCOMPARE(s.cabezaFamilia.value(), QStringLiteral("GENERAL"));
        QCOMPARE(s.cabezaDensidad.value(), 1);
        QCOMPARE(s.cabezaVelocidad.value(), 1);
    }

    void pieDeCotizacion() {
        auto almacen = std::make_shared<AlmacenQueAnota>();
        AlmacenPreferencias::reemplazar(almacen);
        AppSettingsService s;
        // The warning text comes first and the invoice text second, although the invoice key is
        // written first. The list mixes padded, null and blank entries to test the filtering.
        s.guardarPieCotizacion(
            QStringLiteral("  Aviso "), QStringLiteral(" Factura "),
            {QStringLiteral(" A "), QString(), QStringLiteral("   "), QStringLiteral("B")});
        QCOMPARE(s.pieAdvertenciaCotizacion.value(), QStringLiteral("Aviso"));
        QCOMPARE(s.pieFacturaCotizacion.value(), QStringLiteral("Factura"));
        QCOMPARE(s.pieLineasAzules.value(), (QStringList{"A", "B"}));
        // After filtering, the lines are dealt out by position: first to validity, second to
        // deposit, third to delivery. With only "A" and "B" left, delivery becomes empty.
        // Filtering has to come first, or the null entry would end up as the deposit text.
        QCOMPARE(s.pieValidezCotizacion.value(), QStringLiteral("A"));
        QCOMPARE(s.pieAnticipoCotizacion.value(), QStringLiteral("B"));
        QCOMPARE(s.pieEntregaCotizacion.value(), QString());
        // The order is fixed on purpose: the list goes last, and the failure test further down
        // depends on invoice and warning being written before validity.
        QCOMPARE(almacen->escritas,
                 (QStringList{"app.cotizacion.pie.factura", "app.cotizacion.pie.advertencia",
                              "app.cotizacion.pie.validez", "app.cotizacion.pie.anticipo",
                              "app.cotizacion.pie.entrega", "app.cotizacion.pie.lineas_azules"}));
        QCOMPARE(almacen->texto(QStringLiteral("app.cotizacion.pie.lineas_azules")),
                 QStringLiteral(R"(["A","B"])"));
        QVERIFY(temporizador(s)->isActive());
    }

    void datosDeEmpresa() {
        auto almacen = std::make_shared<AlmacenQueAnota>();
        AlmacenPreferencias::reemplazar(almacen);
        AppSettingsService s;
        s.guardarDatosEmpresa({.nombre = QStringLiteral("   "),
                               .telefono = QStringLiteral(" 55 1234 5678 "),
                               .clabeFiscal = QStringLiteral(" 012180001234567891 ")});
        // A blank company name is replaced by the default, and the default is also what gets
        // stored.
        QCOMPARE(s.empresaNombre.value(), QStringLiteral("Mi empresa"));
        QCOMPARE(almacen->texto(QStringLiteral("app.empresa.nombre")), QStringLiteral("Mi empresa"));
        QCOMPARE(s.empresaTelefono.value(), QStringLiteral("55 1234 5678"));
        QCOMPARE(almacen->texto(QStringLiteral("app.empresa.clabe_fiscal")),
                 QStringLiteral("012180001234567891"));
        // All sixteen keys are written although only three fields were given, so a call with a
        // partial struct touches the whole company record. This differs from the printer head,
        // where unset fields are skipped.
        QCOMPARE(
            almacen->escritas,
            (QStringList{"app.empresa.nombre", "app.empresa.direccion", "app.empresa.telefono",
                         "app.empresa.email", "app.empresa.web", "app.empresa.logo_url",
                         "app.empresa.banco_normal", "app.empresa.titular_normal", "app.empresa.clabe_normal",
                         "app.empresa.cuenta_normal", "app.empresa.rfc_normal", "app.empresa.banco_fiscal",
                         "app.empresa.titular_fiscal", "app.empresa.clabe_fiscal",
                         "app.empresa.cuenta_fiscal", "app.empresa.rfc_fiscal"}));
        // Company data are not among the uploaded user preferences, so saving them leaves the
        // timer stopped.
        QVERIFY(!temporizador(s)->isActive());
    }

    void coloresDeFabricaSePintanAntesDeEscribir() {
        auto almacen = std::make_shared<AlmacenQueAnota>();
        AlmacenPreferencias::reemplazar(almacen);
        AppSettingsService s;
        // Both colours are moved away from factory first, so that the reset has a real change to
        // announce.
        s.guardarHistorialColorCotizacion(0xFF000001);
        s.guardarHistorialColorUnida(0xFF000002);
        almacen->escritas.clear();
        // Al cambiar el primer color, ya deben estar los siete: ninguna escritura todavía.
        int escriturasAlRedibujar = -1;
        // Owner of the subscription. It is declared after the service and the captured counter, so
        // it is destroyed before them.
        QObject dueno;
        // The merged card is the sixth of the seven colours. If each colour were written right
        // after being changed, the callback would find five writes; it must find none. The counter
        // starts at -1, so a callback that never ran cannot pass for zero writes.
        alCambiar(&dueno, s.historialTarjetaUnidaArgb,
                  [&](quint32) { escriturasAlRedibujar = almacen->escritas.size(); });
        s.restaurarHistorialColoresTarjetaPorDefecto();
        QCOMPARE(escriturasAlRedibujar, 0);
        // Each colour is written once, in the order of kClavesColor, and the migration version is
        // not touched.
        QCOMPARE(almacen->escritas, kClavesColor);
        QCOMPARE(s.historialTarjetaCotizacionArgb.value(), 0xFFE0E0E0u);
        QCOMPARE(s.historialTarjetaUnidaArgb.value(), 0xFFE8F5E9u);
        QVERIFY(temporizador(s)->isActive());
    }

    void elTemaCambiaAntesDeGuardarse() {
        AppSettingsService s;
        // The initial text differs from nullopt, so the check below fails if the callback never
        // runs.
        std::optional<QString> guardadoAlCambiar = QStringLiteral("sin llamar");
        QObject dueno;
        alCambiar(&dueno, s.modoTema,
                  [&](ModoTema) { guardadoAlCambiar = almacen_->texto("app.theme.mode"); });
        s.guardarModoTema(ModoTema::system);
        // Nullopt shows that the key did not exist yet when the observers were told: the screen
        // changes first and the disk follows.
        QCOMPARE(guardadoAlCambiar, std::nullopt);
        QCOMPARE(almacen_->texto(QStringLiteral("app.theme.mode")), QStringLiteral("system"));
        s.guardarModoTema(ModoTema::dark);
        QCOMPARE(almacen_->texto(QStringLiteral("app.theme.mode")), QStringLiteral("dark"));
    }

    void limpiarImpresoraQuitaLasClaves() {
        almacen_->ponerTexto(QStringLiteral("app.impresora.nombre"), QStringLiteral("BT-58"));
        almacen_->ponerTexto(QStringLiteral("app.impresora.direccion"), QStringLiteral("00:11:22"));
        AppSettingsService s;
        s.restaurarPreferencias();
        // Confirms that the printer was really loaded; otherwise the empty values checked after
        // clearing would prove nothing.
        QCOMPARE(s.impresoraNombre.value(), QStringLiteral("BT-58"));
        s.limpiarImpresoraSeleccionada();
        QCOMPARE(s.impresoraNombre.value(), QString());
        QCOMPARE(s.impresoraDireccion.value(), QString());
        // The keys must be gone, not stored as empty text.
        QVERIFY(!almacen_->contiene(QStringLiteral("app.impresora.nombre")));
        QVERIFY(!almacen_->contiene(QStringLiteral("app.impresora.direccion")));
    }

    void unaEscrituraFallidaLlegaConElObservableYaCambiado() {
        auto almacen = std::make_shared<AlmacenQueAnota>();
        AlmacenPreferencias::reemplazar(almacen);
        AppSettingsService s;
        // The address is the first of the two keys to be written, so this failure stops the call
        // before the port is reached.
        almacen->fallarEn = QStringLiteral("app.impresora.ip");
        QVERIFY_THROWS_EXCEPTION(ErrorPreferencias, s.guardarImpresoraRed(QStringLiteral("10.0.0.5"), 9200));
        // Both observables already have the new values and are not rolled back. After such an
        // exception, memory and store differ, and the caller has to allow for it.
        QCOMPARE(s.impresoraIp.value(), QStringLiteral("10.0.0.5"));
        QCOMPARE(s.impresoraPuerto.value(), 9200);
        QVERIFY(almacen->escritas.isEmpty());

        // This time the failure comes halfway through: the third of the six footer writes.
        almacen->fallarEn = QStringLiteral("app.cotizacion.pie.validez");
        QVERIFY_THROWS_EXCEPTION(
            ErrorPreferencias,
            s.guardarPieCotizacion(QStringLiteral("a"), QStringLiteral("f"), {QStringLiteral("v")}));
        QCOMPARE(s.pieValidezCotizacion.value(), QStringLiteral("v"));
        // The two writes before the failure remain and the later ones are not attempted, so a
        // failed call can leave the footer partly saved.
        QCOMPARE(almacen->escritas,
                 (QStringList{"app.cotizacion.pie.factura", "app.cotizacion.pie.advertencia"}));
        // The upload is scheduled only after the last write, so an exception on the way leaves
        // nothing pending.
        QVERIFY(!temporizador(s)->isActive());
    }

    // --- Subida de las preferencias del usuario ----------------------------------------

    void queSetterProgramaSubida_data() {
        QTest::addColumn<Setter>("setter");
        QTest::addColumn<bool>("sube");
        const auto fila = [](const char* n, Setter f, bool sube) { QTest::newRow(n) << f << sube; };
        // The rows up to the footer change values that go into the uploaded preferences and must
        // start the timer. Only the scheduling is checked, so the values passed are arbitrary.
        fila(
            "modo tema", [](auto& s) { s.guardarModoTema(ModoTema::dark); }, true);
        fila(
            "mostrar disponibilidad", [](auto& s) { s.guardarCompartirMostrarDisponibilidad(true); }, true);
        fila(
            "mostrar descripción", [](auto& s) { s.guardarCompartirMostrarDescripcion(true); }, true);
        fila(
            "adjuntar imagen", [](auto& s) { s.guardarCompartirAdjuntarImagen(false); }, true);
        fila(
            "pdf con imágenes", [](auto& s) { s.guardarPdfConImagenesProductos(true); }, true);
        fila(
            "ver sku", [](auto& s) { s.guardarVerSkuProveedorArticulos(false); }, true);
        fila(
            "ver notas", [](auto& s) { s.guardarVerNotasInternasArticulos(false); }, true);
        fila(
            "ver url", [](auto& s) { s.guardarVerUrlWebArticulos(false); }, true);
        fila(
            "ver precio compra", [](auto& s) { s.guardarVerPrecioCompraArticulos(false); }, true);
        fila(
            "vista compacta", [](auto& s) { s.guardarVistaCompactaArticulos(true); }, true);
        fila(
            "color cotización", [](auto& s) { s.guardarHistorialColorCotizacion(1); }, true);
        fila(
            "color crédito", [](auto& s) { s.guardarHistorialColorVentaCredito(1); }, true);
        fila(
            "color contado", [](auto& s) { s.guardarHistorialColorVentaContado(1); }, true);
        fila(
            "color facturada", [](auto& s) { s.guardarHistorialColorVentaFacturada(1); }, true);
        fila(
            "color cancelada", [](auto& s) { s.guardarHistorialColorCancelada(1); }, true);
        fila(
            "color unida", [](auto& s) { s.guardarHistorialColorUnida(1); }, true);
        fila(
            "color factura cancelada", [](auto& s) { s.guardarHistorialColorFacturaCancelada(1); }, true);
        fila(
            "colores de fábrica", [](auto& s) { s.restaurarHistorialColoresTarjetaPorDefecto(); }, true);
        // Even an empty footer is a change worth uploading, since it may be clearing texts saved
        // before.
        fila(
            "pie", [](auto& s) { s.guardarPieCotizacion({}, {}, {}); }, true);
        // From here to the end, company, printer, scanner and label settings are stored only
        // locally. None of them appears among the keys of serializarPreferenciasUsuario, so an
        // upload would have nothing new to send.
        fila(
            "empresa", [](auto& s) { s.guardarDatosEmpresa({}); }, false);
        fila(
            "tipo", [](auto& s) { s.guardarImpresoraTipo(QStringLiteral("RED")); }, false);
        fila(
            "sistema ticket", [](auto& s) { s.guardarImpresoraSistemaTicket({}, {}); }, false);
        fila(
            "sistema hoja", [](auto& s) { s.guardarImpresoraSistemaHoja({}, {}); }, false);
        fila(
            "sistema etiqueta", [](auto& s) { s.guardarImpresoraSistemaEtiqueta({}, {}); }, false);
        fila(
            "cajón", [](auto& s) { s.guardarImpresoraAbrirCajon(true); }, false);
        fila(
            "autocorte", [](auto& s) { s.guardarImpresoraAutocorte(true); }, false);
        fila(
            "márgenes", [](auto& s) { s.guardarImpresoraMargenes(1, 1); }, false);
        fila(
            "intensidad", [](auto& s) { s.guardarImpresoraIntensidad(0); }, false);
        fila(
            "negritas", [](auto& s) { s.guardarTicketNegritas(false); }, false);
        fila(
            "cabeza", [](auto& s) { s.guardarCabezaImpresora({.densidad = 0}); }, false);
        fila(
            "engrosar", [](auto& s) { s.guardarImpresoraEngrosar(true); }, false);
        fila(
            "windows directo", [](auto& s) { s.guardarImpresoraWindowsDirecto(true); }, false);
        fila(
            "red", [](auto& s) { s.guardarImpresoraRed({}, 9100); }, false);
        fila(
            "autoconectar", [](auto& s) { s.guardarImpresoraAutoConectar(true); }, false);
        fila(
            "ancho", [](auto& s) { s.guardarImpresoraAnchoMm(80); }, false);
        fila(
            "limpiar impresora", [](auto& s) { s.limpiarImpresoraSeleccionada(); }, false);
        fila(
            "perfil", [](auto& s) { s.guardarImpresoraDriverPerfil({}); }, false);
        fila(
            "lector", [](auto& s) { s.guardarLectorCodigo({}); }, false);
        fila(
            "etiquetas", [](auto& s) { s.guardarConfigEtiquetas({}); }, false);
        fila(
            "etiquetas al ingreso", [](auto& s) { s.guardarEtiquetasAlGuardarIngreso(true); }, false);
    }
    void queSetterProgramaSubida() {
        QFETCH(Setter, setter);
        QFETCH(bool, sube);
        AppSettingsService s;
        setter(s);
        // Looking at the timer right after the call avoids waiting for the delay in each row.
        QCOMPARE(temporizador(s)->isActive(), sube);
    }

    void tresCambiosDanUnaSubidaMedioSegundoDespues() {
        AppSettingsService s;
        QSignalSpy subidas(&s, &AppSettingsService::subidaPreferenciasSolicitada);
        s.guardarVistaCompactaArticulos(true);
        // Well under the half-second delay, so the next change arrives while the upload is still
        // pending.
        QTest::qWait(150);
        s.guardarVerUrlWebArticulos(false);
        QTest::qWait(150);
        s.guardarHistorialColorUnida(0xFF000000);
        // The clock starts after the third change. If the timer did not restart with each change,
        // it would fire half a second after the first one, about 200 ms from here, and the 450 ms
        // check would fail.
        QElapsedTimer reloj;
        reloj.start();
        QVERIFY(subidas.wait(1500));
        // The 50 ms of slack allow for Qt timers that fire slightly early.
        QVERIFY2(reloj.elapsed() >= 450, qPrintable(QString::number(reloj.elapsed())));
        // Gives a surplus second signal time to arrive before counting.
        QTest::qWait(100);
        QCOMPARE(subidas.count(), 1);
    }

    void aplicandoRemotasNoSeProgramaSubida() {
        AjustesConMarcaRemota s;
        QSignalSpy subidas(&s, &AppSettingsService::subidaPreferenciasSolicitada);
        {
            // The mark lasts as long as this object, so the inner block sets exactly which changes
            // count as remote. Without it, values received from the server would be sent straight
            // back.
            AjustesConMarcaRemota::AplicandoPreferenciasRemotas marca(s);
            s.guardarVerNotasInternasArticulos(false);
            s.guardarModoTema(ModoTema::dark);
            QVERIFY(!temporizador(s)->isActive());
        }
        // El valor local sí se guardó.
        QCOMPARE(almacen_->booleano(QStringLiteral("app.articulos.ver_notas_internas")), false);
        // Longer than the upload delay, so a timer started in spite of the mark would have fired
        // by now.
        QTest::qWait(600);
        QCOMPARE(subidas.count(), 0);
        // Fuera de la aplicación remota se vuelve a programar.
        s.guardarVerNotasInternasArticulos(true);
        QVERIFY(temporizador(s)->isActive());
    }

    void alCerrarSeCancelaLaSubida() {
        AppSettingsService s;
        QSignalSpy subidas(&s, &AppSettingsService::subidaPreferenciasSolicitada);
        s.guardarPdfConImagenesProductos(true);
        // The change just before has left an upload pending; closing must cancel it rather than
        // send it.
        s.onClose();
        QTest::qWait(600);
        QCOMPARE(subidas.count(), 0);
    }

    void preferenciasDelUsuarioSerializadas() {
        // The tone needs its path as well, or the restore would already turn it into the standard
        // one and the check on serialising would prove nothing.
        almacen_->ponerTexto(QStringLiteral("app.notificaciones.agenda.tono"),
                             QStringLiteral("personalizado"));
        almacen_->ponerTexto(QStringLiteral("app.notificaciones.agenda.tono_personalizado_path"),
                             QStringLiteral("C:/tonos/gallo.mp3"));
        AppSettingsService s;
        s.restaurarPreferencias();
        s.guardarModoTema(ModoTema::system);
        s.guardarHistorialColorCancelada(0xFF1E88E5);
        s.guardarPieCotizacion(QStringLiteral("Aviso"), QString(), {QStringLiteral("L1")});

        const Json o = s.serializarPreferenciasUsuario();
        // The keys are gathered in iteration order and compared as a list, so the order of the
        // JSON object is checked too, along with any extra or missing key. The path and name of
        // the custom tone are not among them.
        QStringList claves;
        for (const auto& [k, v] : o.items())
            claves << QString::fromStdString(k);
        QCOMPARE(claves, (QStringList{"themeMode",
                                      "compartirMostrarDisponibilidad",
                                      "compartirMostrarDescripcion",
                                      "compartirAdjuntarImagen",
                                      "pdfConImagenesProductos",
                                      "ticketMostrarLogoYDatosEmpresa",
                                      "ocultarCostoCompraDetalleArticulo",
                                      "mostrarClaveProveedorEnApp",
                                      "verSkuProveedorArticulos",
                                      "verNotasInternasArticulos",
                                      "verUrlWebArticulos",
                                      "verPrecioCompraArticulos",
                                      "vistaCompactaArticulos",
                                      "feedbackEscanerArticulos",
                                      "tonoNotificacionesAgenda",
                                      "vibrarNotificacionesAgenda",
                                      "historialTarjetaCotizacionArgb",
                                      "historialTarjetaVentaCreditoArgb",
                                      "historialTarjetaVentaContadoArgb",
                                      "historialTarjetaVentaFacturadaArgb",
                                      "historialTarjetaCanceladaArgb",
                                      "historialTarjetaUnidaArgb",
                                      "historialTarjetaFacturaCanceladaArgb",
                                      "pieFacturaCotizacion",
                                      "pieAdvertenciaCotizacion",
                                      "pieValidezCotizacion",
                                      "pieAnticipoCotizacion",
                                      "pieEntregaCotizacion",
                                      "pieLineasAzules"}));
        QCOMPARE(o["themeMode"], Json("system"));
        QCOMPARE(o["compartirAdjuntarImagen"], Json(true));
        // El tono personalizado no existe en otros equipos; aquí se queda.
        QCOMPARE(o["tonoNotificacionesAgenda"], Json("predeterminado"));
        // The replacement is made only in the JSON; serialising must not alter the local setting.
        QCOMPARE(s.tonoNotificacionesAgenda.value(), QStringLiteral("personalizado"));
        // 0xFF1E88E5 in decimal. It is larger than 2147483647, so a conversion to a signed 32-bit
        // integer would have come out negative.
        QCOMPARE(o["historialTarjetaCanceladaArgb"], Json(4280191205));
        QVERIFY(o["historialTarjetaCanceladaArgb"].is_number_integer());
        QCOMPARE(o["pieValidezCotizacion"], Json("L1"));
        // A missing line is sent as empty text, not as null or as an absent key.
        QCOMPARE(o["pieAnticipoCotizacion"], Json(""));
        QCOMPARE(o["pieLineasAzules"], Json::parse(R"(["L1"])"));
    }
};

// The test class declares Q_OBJECT inside a .cpp file, so the generated moc code has to be
// included below for the class to link.
NUVRA_PRUEBA(PruebaAppSettingsService)
#include "prueba_app_settings_service.moc"
