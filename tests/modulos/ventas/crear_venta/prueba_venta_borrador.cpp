/*
 * Checks how a sales draft is keyed, serialized, read back and restored into the editor. Drafts
 * live in the preference store under a key made of the user and the active company, so the tests
 * that touch storage mount the company first and then look up the draft service or create the
 * editor, which loads the draft for that key. With a file-backed store, pending writes must be
 * awaited before the disk is inspected. An editor registered with a tag neither loads nor saves
 * drafts.
 */
#include "apoyo/prueba.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "models/empresa.h"
#include "montaje_editor.h"
#include "services/api_empresa_service.h"
#include "services/empresa_contexto_service.h"

#include <QSettings>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

Empresa empresa(qint64 id) {
    Empresa e;
    e.idEmpresa = id;
    e.nombreEmpresa = QStringLiteral("Empresa %1").arg(id);
    return e;
}

} // namespace

// QObject stays first in the base list because moc requires it under multiple inheritance.
class PruebaVentaBorrador : public QObject, protected MontajeEditor {
    Q_OBJECT

    EmpresaContextoService* empresas_ = nullptr;

    // The active company is set before the editor services are registered, so it is already in
    // place for them; 0 stands for no company and yields a key without that segment.
    void montarConEmpresa(qint64 idEmpresa) {
        montarBase();
        Registro::instancia().crear<ApiEmpresaService>();
        empresas_ = &Registro::instancia().crear<EmpresaContextoService>();
        empresas_->idEmpresaActiva = idEmpresa;
        registrarServiciosEditor();
    }

private Q_SLOTS:
    void cleanup() {
        // The registry owns the service, so this pointer is dropped before the teardown can leave
        // it dangling.
        empresas_ = nullptr;
        desmontarBackend();
    }

    void clavePorUsuarioYEmpresa_data() {
        QTest::addColumn<qint64>("usuario");
        QTest::addColumn<qint64>("empresa");
        QTest::addColumn<QString>("clave");
        QTest::newRow("con empresa") << qint64(7) << qint64(3) << "app.ventas.borrador.7.3";
        QTest::newRow("sin empresa") << qint64(7) << qint64(0) << "app.ventas.borrador.7";
        QTest::newRow("sin usuario guardado") << qint64(0) << qint64(0) << "app.ventas.borrador.0";
    }
    void clavePorUsuarioYEmpresa() {
        QFETCH(qint64, usuario);
        QFETCH(qint64, empresa);
        QFETCH(QString, clave);
        // The usuario column is not stored anywhere: user 7 comes from the mounted base, and 0
        // tells the test to remove the stored name, after which the key falls back to user 0.
        montarConEmpresa(empresa);
        if (usuario == 0) prefs_->quitar(AuthSessionStore::claveUsuarioNombre);
        auto& b = buscar<VentaBorradorService>();
        QVERIFY(!b.clave());
        // Sin clave nada se escribe.
        b.guardar(VentaBorradorDatos{});
        QVERIFY(prefs_->claves().filter(QStringLiteral("app.ventas.borrador.")).isEmpty());
        b.inicializarPersistencia(false);
        QCOMPARE(b.clave(), std::optional<QString>(clave));
        // Suspension wins over a valid key: this save is dropped, and the key appears with the
        // save made after the flag is lowered.
        b.guardadoSuspendido = true;
        b.guardar(VentaBorradorDatos{});
        QVERIFY(!prefs_->contiene(clave));
        b.guardadoSuspendido = false;
        b.guardar(VentaBorradorDatos{});
        QVERIFY(prefs_->contiene(clave));
    }

    void elJsonVaEnSuOrden() {
        VentaBorradorDatos d;
        d.lineas = {lineaEditor(1, QStringLiteral("FOCO"), 10, 1)};
        d.lineasAzules = {QStringLiteral("* UNA"), QString()};
        QCOMPARE(clavesDe(d.toJson()),
                 (QStringList{"nombreCliente", "descripcionDocumento", "idCliente", "telefonoCliente",
                              "paisTelefonoCliente", "descuentoOpcional", "formaPago", "aplicaIva", "lineas",
                              "pieFactura", "pieAdvertencia", "lineasAzules"}));
    }

    void lecturaTolerante_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("formaPago");
        QTest::addColumn<bool>("aplicaIva");
        QTest::addColumn<QString>("pais");
        QTest::addColumn<int>("lineas");
        // The number 1 in lineas is not an object and is dropped, leaving one line; the missing
        // aplicaIva and country take their defaults, true and MX.
        QTest::newRow("nombre en blanco y crédito en minúsculas")
            << R"({"nombreCliente":"  ","formaPago":"credito","idCliente":"5","lineas":[1,{"idArticulo":3}]})"
            << "PUBLICO GENERAL"
            << "CREDITO" << true << "MX" << 1;
        // The text "false" is not a boolean, so aplicaIva keeps its default true; " usa " is
        // trimmed and mapped to US, EFECTIVO is not recognised and becomes CONTADO, and an object
        // in place of the array gives no lines.
        QTest::newRow("IVA como texto y país usa")
            << R"({"aplicaIva":"false","paisTelefonoCliente":" usa ","formaPago":"EFECTIVO","lineas":{}})"
            << "PUBLICO GENERAL"
            << "CONTADO" << true << "US" << 0;
        // A non-numeric cantidad discards its own line and not the draft, while a real boolean
        // false is respected.
        QTest::newRow("renglón ilegible se salta")
            << R"({"nombreCliente":"Ana","aplicaIva":false,"lineas":[{"cantidad":"dos"},{"cantidad":2}]})"
            << "Ana"
            << "CONTADO" << false << "MX" << 1;
    }
    void lecturaTolerante() {
        QFETCH(QString, texto);
        QFETCH(QString, nombre);
        QFETCH(QString, formaPago);
        QFETCH(bool, aplicaIva);
        QFETCH(QString, pais);
        QFETCH(int, lineas);
        const auto d = VentaBorradorDatos::fromJson(*json::parsear(texto));
        QCOMPARE(d.nombreCliente, nombre);
        QCOMPARE(d.formaPago, formaPago);
        QCOMPARE(d.aplicaIva, aplicaIva);
        QCOMPARE(codigoPais(d.paisTelefonoCliente), pais);
        QCOMPARE(d.lineas.size(), lineas);
    }

    void conArchivoLasEscriturasQuedanEnOrden() {
        montarConEmpresa(3);
        const QString ruta = carpetaArchivos() + QStringLiteral("/preferencias.ini");
        // The store is replaced before the service is looked up, and the user id and name are then
        // written to the new one; with company 3 they give the key ending in 7.3.
        AlmacenPreferencias::reemplazar(std::make_shared<AlmacenPreferenciasArchivo>(ruta));
        AlmacenPreferencias::actual().ponerEntero(AuthSessionStore::claveUsuarioId, 7);
        AlmacenPreferencias::actual().ponerTexto(AuthSessionStore::claveUsuarioNombre, QStringLiteral("ana"));
        auto& b = buscar<VentaBorradorService>();
        b.inicializarPersistencia(false);
        VentaBorradorDatos d;
        // Twenty saves go out with no wait between them; the read after the loop must already give
        // the last one, even if the disk lags behind.
        for (int i = 1; i <= 20; ++i) {
            d.nombreCliente = QStringLiteral("Cliente %1").arg(i);
            b.guardar(d);
        }
        QCOMPARE(b.cargar()->nombreCliente, QStringLiteral("Cliente 20"));
        // En el disco, no solo en memoria.
        b.esperarEscrituras();
        QVERIFY(QSettings(ruta, QSettings::IniFormat)
                    .value(QStringLiteral("app.ventas.borrador.7.3"))
                    .toString()
                    .contains(u"Cliente 20"));

        // Borrar después de un guardado aún no escrito: nada lo vuelve a escribir después.
        d.nombreCliente = QStringLiteral("Tarde");
        b.guardar(d);
        b.limpiar();
        // Without this wait a late write of "Tarde" could land after the checks and go unseen.
        b.esperarEscrituras();
        QVERIFY(!AlmacenPreferencias::actual().contiene(QStringLiteral("app.ventas.borrador.7.3")));
        QVERIFY(!QSettings(ruta, QSettings::IniFormat).contains(QStringLiteral("app.ventas.borrador.7.3")));
    }

    void borradorInvalidoEsNinguno() {
        montarConEmpresa(0);
        auto& b = buscar<VentaBorradorService>();
        b.inicializarPersistencia(false);
        // The last two are valid JSON but not objects, so parsing alone is not enough for a draft
        // to count.
        for (const char* t : {"", "   ", "no es json", "[1,2]", "\"texto\""}) {
            prefs_->ponerTexto(QStringLiteral("app.ventas.borrador.7"), QString::fromLatin1(t));
            QVERIFY2(!b.cargar(), t);
        }
    }

    void seRestauraPorUsuarioYEmpresaConSuDineroPersonal() {
        montarConEmpresa(3);
        // Just one of the two lines carries the flag, which shows that it stays with its own line
        // through the JSON.
        VentaLinea personal = lineaEditor(10, QStringLiteral("FOCO"), 10, 2);
        personal.esDineroPersonal = true;
        VentaBorradorDatos guardado;
        guardado.nombreCliente = QStringLiteral("Ana");
        // Not a numeric id, so it names no customer, and the CREDITO saved next to it comes back
        // as contado.
        guardado.idCliente = QStringLiteral("abc");
        guardado.formaPago = QStringLiteral("CREDITO");
        guardado.descuentoOpcional = QStringLiteral("12.50");
        guardado.lineas = {personal, lineaEditor(11, QStringLiteral("CABLE"), 5, 1)};
        guardado.lineasAzules = {QStringLiteral("* VALIDA 3 DIAS")};
        prefs_->ponerTexto(QStringLiteral("app.ventas.borrador.7.3"), json::aTexto(guardado.toJson()));
        VentaBorradorDatos otra;
        otra.nombreCliente = QStringLiteral("Beto");
        // Same user with another company, then another user with the same company: neither may
        // leak into the first load for 7.3.
        prefs_->ponerTexto(QStringLiteral("app.ventas.borrador.7.5"), json::aTexto(otra.toJson()));
        prefs_->ponerTexto(QStringLiteral("app.ventas.borrador.8.3"), json::aTexto(otra.toJson()));

        auto& c = crearEditor();
        QCOMPARE(c.nombreClienteController().texto(), QStringLiteral("Ana"));
        QCOMPARE(c.descuentoController().texto(), QStringLiteral("12.50"));
        // Sin cliente de verdad no hay crédito.
        QCOMPARE(c.formaPago.value(), FormaPagoVenta::contado);
        QCOMPARE(c.lineas().value().size(), 2);
        QVERIFY(c.lineas().value().at(0).esDineroPersonal);
        QVERIFY(!c.lineas().value().at(1).esDineroPersonal);
        QCOMPARE(c.pieService().lineasAzulesTextos.value(), QStringList{QStringLiteral("* VALIDA 3 DIAS")});
        // Poner el borrador en pantalla no lo reescribe a medias.
        QCOMPARE(borradorGuardado(QStringLiteral("app.ventas.borrador.7.3"))->at("lineas").size(),
                 std::size_t(2));

        // El cambio de empresa trae el borrador de la otra y deja el de ésta guardado.
        esperar(empresas_->cambiarEmpresa(empresa(5)));
        QCOMPARE(c.nombreClienteController().texto(), QStringLiteral("Beto"));
        QVERIFY(c.lineas().value().isEmpty());
        // Left raised, the flag would make later edits go unsaved.
        QVERIFY(!c.borradorService().guardadoSuspendido);
        QCOMPARE(borradorGuardado(QStringLiteral("app.ventas.borrador.7.3"))->at("nombreCliente"),
                 Json("Ana"));
        // The edit has to land under company 5, which proves that the key moved along with the
        // switch.
        c.descripcionController().ponerTexto(QStringLiteral("Obra"));
        QCOMPARE(borradorGuardado(QStringLiteral("app.ventas.borrador.7.5"))->at("descripcionDocumento"),
                 Json("Obra"));
    }

    void elEditorConEtiquetaNoEscribeBorrador() {
        montarConEmpresa(3);
        const QString tag = QStringLiteral("crm_hoja_12");
        registrarServiciosEditor(tag);
        prefs_->ponerTexto(QStringLiteral("app.ventas.borrador.7.3"),
                           QStringLiteral(R"({"nombreCliente":"Ana"})"));
        auto& c = crearEditor(tag);
        // The public name instead of Ana shows that the tagged editor does not read the stored
        // draft either.
        QCOMPARE(c.nombreClienteController().texto(), CrearVentaController::publicoGeneral);
        c.nombreClienteController().ponerTexto(QStringLiteral("Taller"));
        c.descuentoController().ponerTexto(QStringLiteral("5"));
        c.lineasService().asignarLineas({lineaEditor(1, QStringLiteral("FOCO"), 10, 1)});
        c.incrementarCantidad(0);
        c.alternarAplicaIva(false);
        c.pieFacturaController().ponerTexto(QStringLiteral("FACTURA"));
        esperar(c.iniciarDocumentoNuevo());
        // The editor is removed before the check so that a save made while closing would be caught
        // too.
        Registro::instancia().quitar<CrearVentaController>(tag);
        QCOMPARE(prefs_->claves().filter(QStringLiteral("app.ventas.borrador.")),
                 QStringList{QStringLiteral("app.ventas.borrador.7.3")});
        QCOMPARE(borradorGuardado(QStringLiteral("app.ventas.borrador.7.3"))->at("nombreCliente"),
                 Json("Ana"));
    }
};

NUVRA_PRUEBA(PruebaVentaBorrador)
#include "prueba_venta_borrador.moc"
