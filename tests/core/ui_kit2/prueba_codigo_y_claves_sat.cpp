/*
 * Drives the barcode field, the scanner dialog, the SAT key pickers and the VAT chip as a user
 * would, against a fake HTTP backend. Every test slot starts with a fresh backend and window, and
 * the slots that need a client first create it in the Registro. Widgets report through callbacks
 * that append to local lists, so a test checks both what was reported and how many times. Requests
 * recorded by the backend show the other side: what was asked, with which parameters, and when
 * nothing was asked. Since searches and checks wait for a pause in typing, expected results are
 * polled, while fixed waits prove that something did not happen.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "core/escaner/lector_codigo.h"
#include "core/escaner/lector_codigo_service.h"
#include "core/sat/catalogo_cfdi_sat.h"
#include "core/ui/campo_codigo_barras.h"
#include "core/ui/chip_iva_precio.h"
#include "core/ui/cmb_busqueda_clave_sat.h"
#include "core/ui/cmb_clave_sat.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/ventana_prueba.h"
#include "marco/registro.h"
#include "services/api_articulo_service.h"
#include "services/api_sat_catalogo_service.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Plays the server's answer to "who owns this barcode?". Codes are compared in capitals because
// the field sends them that way, even when typed in lower case.
RespuestaFalsa dueno(const QString& codigo) {
    if (codigo == u"LIBRE") return RespuestaFalsa::json(200, Json{{"existe", false}});
    if (codigo == u"VACIO")
        return RespuestaFalsa::json(
            200, Json{{"existe", true}, {"idArticulo", 3}, {"nombreArticulo", ""}, {"sku", ""}});
    // Any code without a special case is taken by article 8, and the code comes back as its sku.
    // That is why "T-1" later yields "T-1 - Tornillo".
    auto r = RespuestaFalsa::json(200, Json{{"existe", true},
                                            {"idArticulo", 8},
                                            {"nombreArticulo", "Tornillo"},
                                            {"sku", codigo.toStdString()}});
    // El primer código tarda: su respuesta llega cuando el campo ya tiene otro.
    if (codigo == u"LENTO") r.conRetraso(900);
    return r;
}

} // namespace

// Qt Test runs each private slot as a test, with init and cleanup around it, and once per row
// where a slot has a matching _data slot. QObject must stay the first base class, as moc requires.
class PruebaCodigoYClavesSat : public QObject, protected MontajeCliente {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        montarBackend();
        backend_->responderCon("GET", "/articulos/validar-codigo-barras",
                               [](const PeticionRecibida& p) { return dueno(p.parametro("codigoBarras")); });
        v_ = abrirVentanaPrueba();
    }
    // The window goes first: the widgets parented to its central widget are destroyed with it
    // while the backend is still up.
    void cleanup() {
        v_.reset();
        desmontarBackend();
    }

    void elAvisoLlegaTrasLaPausa() {
        Registro::instancia().crear<ApiArticuloService>();
        QList<std::optional<QString>> avisos;
        auto* campo = new CampoCodigoBarras(
            41, [&](const std::optional<QString>& a) { avisos << a; }, {}, v_->centralWidget());
        campo->show();
        QTest::keyClicks(campo->lineaEdicion(), QStringLiteral("t-1"));
        // The typing pause must be longer than these 300 ms, so no request may have left yet.
        // Shortening the field's delay below this would break the next check.
        QTest::qWait(300);
        QCOMPARE(backend_->cuantas(), 0);
        QTRY_COMPARE(avisos.size(), 1);
        QCOMPARE(avisos.first(),
                 std::optional<QString>(QStringLiteral("Ya está en el artículo T-1 - Tornillo")));
        QCOMPARE(campo->validacion(), avisos.first());
        // Capitals are only for the query: the user's own text stays "t-1" while the server
        // receives "T-1".
        QCOMPARE(campo->texto(), QStringLiteral("t-1"));
        QCOMPARE(backend_->cuantas(), 1);
        QCOMPARE(backend_->ultima().parametro("codigoBarras"), QStringLiteral("T-1"));
        // The id given to the constructor travels as excluirId, so the article being edited is not
        // reported as the owner of its own code.
        QCOMPARE(backend_->ultima().parametro("excluirId"), QStringLiteral("41"));

        // Vaciar el campo quita el aviso sin preguntar.
        campo->setTexto({});
        QTRY_COMPARE(avisos.size(), 2);
        QCOMPARE(avisos.last(), std::nullopt);
        QCOMPARE(backend_->cuantas(), 1);

        // An owner with neither name nor sku still gives a notice, using the generic "otro
        // artículo" in place of the label.
        campo->setTexto(QStringLiteral("vacio"));
        QTRY_COMPARE(avisos.size(), 3);
        QCOMPARE(avisos.last(),
                 std::optional<QString>(QStringLiteral("Ya está en el artículo otro artículo")));
    }

    void laRespuestaViejaSeDescarta() {
        Registro::instancia().crear<ApiArticuloService>();
        QList<std::optional<QString>> avisos;
        auto* campo = new CampoCodigoBarras(
            std::nullopt, [&](const std::optional<QString>& a) { avisos << a; }, {}, v_->centralWidget());
        campo->setTexto(QStringLiteral("lento"));
        // Wait until the first check is under way before changing the text. Otherwise the second
        // text could simply replace the first during the pause and no stale reply would ever
        // exist; the count of 2 below confirms both requests went out.
        QTRY_VERIFY(campo->ocupado());
        campo->setTexto(QStringLiteral("libre"));
        QTRY_COMPARE(avisos.size(), 1);
        QCOMPARE(avisos.first(), std::nullopt);
        // La respuesta del primero llega después y no cambia nada.
        QTRY_VERIFY_WITH_TIMEOUT(!campo->ocupado() && backend_->cuantas() == 2, 3000);
        // The slow reply takes 900 ms, so waiting 1000 ms lets it arrive. If it were not
        // discarded, a second notice naming "Tornillo" would show up here.
        QTest::qWait(1000);
        QCOMPARE(avisos.size(), 1);
        QCOMPARE(campo->validacion(), std::nullopt);
        // With no article id the parameter is left out altogether instead of being sent empty.
        QVERIFY(!backend_->ultima().tieneParametro("excluirId"));
    }

    void unFalloDaElCodigoPorLibre() {
        Registro::instancia().crear<ApiArticuloService>();
        // This takes over the route set in init, which would have reported X1 as taken. A server
        // error thus ends as "no notice", so it does not block the user.
        backend_->responder("GET", "/articulos/validar-codigo-barras", 500, Json::object());
        QList<std::optional<QString>> avisos;
        auto* campo = new CampoCodigoBarras(
            std::nullopt, [&](const std::optional<QString>& a) { avisos << a; }, {}, v_->centralWidget());
        campo->setTexto(QStringLiteral("X1"));
        QTRY_COMPARE(avisos.size(), 1);
        QCOMPARE(avisos.first(), std::nullopt);
        QTRY_VERIFY(!campo->ocupado());
    }

    // The salida column is "enter", "fuera" or the object name of the button to press. An empty
    // leido means nothing was read: accepting only blanks counts as that, not as an empty string.
    void capturaDelLector_data() {
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<QString>("salida");
        QTest::addColumn<std::optional<QString>>("leido");
        QTest::newRow("Enter del lector") << "  ABC123  "
                                          << "enter" << std::optional<QString>("ABC123");
        QTest::newRow("Aceptar") << "750100"
                                 << "aceptar" << std::optional<QString>("750100");
        QTest::newRow("Aceptar en blanco") << "   "
                                           << "aceptar" << std::optional<QString>();
        QTest::newRow("Cancelar") << "750100"
                                  << "cancelar" << std::optional<QString>();
        QTest::newRow("toque fuera") << "750100"
                                     << "fuera" << std::optional<QString>();
    }
    void capturaDelLector() {
        QFETCH(QString, escrito);
        QFETCH(QString, salida);
        QFETCH(std::optional<QString>, leido);
        auto tarea =
            LectorCodigoService::leer(v_->centralWidget(), QStringLiteral("Escanear código de barras"));
        DialogoTarjeta* d = nullptr;
        // The dialog opens by itself once leer is called; the task's result is awaited only after
        // the dialog has been answered.
        QTRY_VERIFY((d = v_->findChild<DialogoTarjeta*>(QStringLiteral("dialogoLectorCodigo"))) &&
                    d->isVisible());
        auto* campo = d->findChild<QLineEdit*>(QStringLiteral("codigo"));
        // The field must take focus unaided, since a scanner that types like a keyboard needs no
        // click first.
        QTRY_VERIFY(campo->hasFocus());
        QTest::keyClicks(campo, escrito);
        // For "fuera" the click goes to the dialog's own corner at (5, 5), which lies outside the
        // visible card.
        if (salida == u"enter")
            QTest::keyClick(campo, Qt::Key_Return);
        else if (salida == u"fuera")
            QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(5, 5));
        else
            QTest::mouseClick(d->findChild<QPushButton*>(salida), Qt::LeftButton);
        QCOMPARE(esperar(std::move(tarea)), leido);
    }

    void tipoDeLectorEnElEscritorio() {
        QCOMPARE(LectorCodigo::normalizar(QStringLiteral(" PDA ")), QStringLiteral("pda"));
        QCOMPARE(LectorCodigo::normalizar({}), QStringLiteral("camara"));
        QVERIFY(!LectorCodigo::esTerminalAndroid());
        // A stored "pda" counts only on an Android terminal; elsewhere it falls back to "camara".
        // The second call passes true to check the terminal case from the desktop.
        QCOMPARE(LectorCodigo::efectivo(QStringLiteral("pda"), LectorCodigo::esTerminalAndroid()),
                 QStringLiteral("camara"));
        QCOMPARE(LectorCodigo::efectivo(QStringLiteral("pda"), true), QStringLiteral("pda"));
    }

    void etiquetaSatASuClave_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("clave");
        QTest::newRow("guion") << " 12345678 - Producto "
                               << "12345678";
        QTest::newRow("raya") << "H87 — Pieza"
                              << "H87";
        QTest::newRow("solo descripción") << "pieza"
                                          << "pieza";
        // With no key before the separator, the whole text is returned trimmed, so " - Pieza"
        // gives "- Pieza" and not an empty key.
        QTest::newRow("separador al inicio") << " - Pieza"
                                             << "- Pieza";
        QTest::newRow("vacío") << "  "
                               << "";
    }
    void etiquetaSatASuClave() {
        QFETCH(QString, texto);
        QFETCH(QString, clave);
        QCOMPARE(extraerClaveDeEtiquetaSat(texto), clave);
    }

    void buscadorDeClaveSat() {
        Registro::instancia().crear<ApiSatCatalogoService>();
        backend_->responder("GET", "/sat/clave-prod-serv/43211500", 200,
                            Json{{"clave", "43211500"}, {"descripcion", "Computadoras"}});
        backend_->responder(
            "GET", "/sat/clave-prod-serv", 200,
            Json{{"items", Json::array({Json{{"clave", "43211507"}, {"descripcion", "Escritorio"}},
                                        Json{{"clave", "43211508"}, {"descripcion", ""}}})}});
        QStringList informadas;
        auto* cmb = new CmbBusquedaClaveSat(
            TipoBusquedaClaveSat::prodServ, QStringLiteral(" 43211500 "), QStringLiteral("Clave SAT"),
            QStringLiteral("Buscar clave o descripción…"), [&](const QString& c) { informadas << c; },
            v_->centralWidget());
        cmb->show();
        // La clave del formulario se muestra con su descripción y no se informa como escrita.
        QTRY_COMPARE(cmb->campo()->text(), QStringLiteral("43211500 - Computadoras"));
        QVERIFY(informadas.isEmpty());

        // Forget the lookup that fetched the initial description, so the counts below concern the
        // search alone.
        backend_->olvidarPeticiones();
        cmb->campo()->setFocus();
        cmb->campo()->clear();
        QTest::keyClicks(cmb->campo(), QStringLiteral("43 - X"));
        // Each keystroke reports, and half-typed text may give other values, so only the last one
        // matters. The form gets the key "43", while the search below sends the full "43 - X".
        QCOMPARE(informadas.last(), QStringLiteral("43"));
        QTRY_COMPARE(backend_->cuantas("GET", "/sat/clave-prod-serv"), 1);
        QCOMPARE(backend_->ultima().parametro("q"), QStringLiteral("43 - X"));
        QTRY_VERIFY(cmb->lista()->isVisible());
        QCOMPARE(cmb->lista()->model()->rowCount(), 2);
        // An item without description shows its key alone, with no dangling dash.
        QCOMPARE(cmb->lista()->model()->index(1, 0).data().toString(), QStringLiteral("43211508"));

        informadas.clear();
        QTest::mouseClick(cmb->lista()->viewport(), Qt::LeftButton, {},
                          cmb->lista()->visualRect(cmb->lista()->model()->index(0, 0)).center());
        QCOMPARE(informadas, QStringList{"43211507"});
        QCOMPARE(cmb->campo()->text(), QStringLiteral("43211507 - Escritorio"));
        QVERIFY(!cmb->listaVisible());
        // Choosing an item rewrites the field's text. Waiting past the typing pause proves this
        // neither starts another search nor reports the key twice.
        QTest::qWait(CmbBusquedaClaveSat::kEsperaMs + 100);
        QCOMPARE(backend_->cuantas("GET", "/sat/clave-prod-serv"), 1);
        QCOMPARE(informadas.size(), 1);
    }

    void flechasYEnterEligenSinSoltarElCampo() {
        Registro::instancia().crear<ApiSatCatalogoService>();
        backend_->responder(
            "GET", "/sat/clave-unidad", 200,
            Json{{"items", Json::array({Json{{"clave", "H87"}, {"descripcion", "Pieza"}},
                                        Json{{"clave", "KGM"}, {"descripcion", "Kilogramo"}}})}});
        QStringList informadas;
        auto* cmb = new CmbBusquedaClaveSat(
            TipoBusquedaClaveSat::unidad, {}, QStringLiteral("Unidad"),
            QStringLiteral("Buscar clave o descripción…"), [&](const QString& c) { informadas << c; },
            v_->centralWidget());
        cmb->show();
        cmb->campo()->setFocus();
        QTest::keyClicks(cmb->campo(), QStringLiteral("k"));
        QTRY_VERIFY(cmb->lista()->isVisible());
        // Sin flechas, Enter no elige nada por su cuenta.
        QTest::keyClick(cmb->campo(), Qt::Key_Return);
        QVERIFY(cmb->listaVisible());
        // With two rows, the selection goes 0, 1, 1, 0, 1 because it stops at the last row. If it
        // wrapped at both ends it would finish on row 0.
        QTest::keyClick(cmb->campo(), Qt::Key_Down);
        QTest::keyClick(cmb->campo(), Qt::Key_Down);
        QTest::keyClick(cmb->campo(), Qt::Key_Down);
        QTest::keyClick(cmb->campo(), Qt::Key_Up);
        QTest::keyClick(cmb->campo(), Qt::Key_Down);
        QCOMPARE(cmb->lista()->currentIndex().row(), 1);
        // Typing "k" was itself reported, so clear the list to leave just the choice made with
        // Enter.
        informadas.clear();
        QTest::keyClick(cmb->campo(), Qt::Key_Return);
        QCOMPARE(informadas, QStringList{"KGM"});
        QCOMPARE(cmb->campo()->text(), QStringLiteral("KGM - Kilogramo"));
        QVERIFY(!cmb->listaVisible());
        QVERIFY(!cmb->lista()->isVisible());
    }

    // No catalogue client is created here, so the picker works as plain text: it reports "h87x" as
    // typed, keeps its case and never searches.
    void sinClienteEsUnCampoSimple() {
        QStringList informadas;
        auto* cmb = new CmbBusquedaClaveSat(
            TipoBusquedaClaveSat::unidad, QStringLiteral("h87"), QStringLiteral("Unidad"),
            QStringLiteral("Buscar clave o descripción…"), [&](const QString& c) { informadas << c; },
            v_->centralWidget());
        QCOMPARE(cmb->campo()->text(), QStringLiteral("h87"));
        QTest::keyClicks(cmb->campo(), QStringLiteral("x"));
        QCOMPARE(informadas, QStringList{"h87x"});
        QTest::qWait(CmbBusquedaClaveSat::kEsperaMs + 100);
        QCOMPARE(backend_->cuantas(), 0);
    }

    void desplegableDeCatalogoCorto() {
        QStringList elegidas;
        auto* cmb = new CmbClaveSat(
            QStringLiteral("ZZZ"), CatalogoCfdiSat::usos(), QStringLiteral("Uso CFDI"),
            QStringLiteral("Sin uso"), [&](const QString& c) { elegidas << c; }, true, v_->centralWidget());
        // A value missing from the options, such as "ZZZ", selects row 0, the "Sin uso" entry.
        QCOMPARE(cmb->combo()->currentIndex(), 0);
        QCOMPARE(cmb->combo()->count(), 25);
        // The stored value is trimmed and capitalised, then added as an extra option so that an
        // old key is shown instead of lost. Updating from code must not count as a user's choice.
        cmb->actualizar(QStringLiteral("P01"), CatalogoCfdiSat::usosConValor(QStringLiteral(" p01")));
        QCOMPARE(cmb->combo()->currentText(), QStringLiteral("P01 — Valor guardado (no catálogo)"));
        QVERIFY(elegidas.isEmpty());
        // QComboBox emits activated only for user choices, so the test emits it directly. Row 3 is
        // G02 because "Sin uso" and the added P01 come before the catalogue's entries.
        cmb->combo()->activated(3);
        QCOMPARE(elegidas, QStringList{"G02"});
    }

    void ayudaDelPrecioSinIva() {
        QCOMPARE(ayudaPrecioSinIva(true, 100),
                 std::optional<QString>(QStringLiteral("Se guarda $100 sin IVA")));
        QCOMPARE(ayudaPrecioSinIva(false, 100), std::nullopt);
        QList<bool> pedidos;
        ChipIvaPrecio chip(true, [&](bool b) { pedidos << b; });
        chip.click();
        QCOMPARE(pedidos, QList<bool>{false});
        // A click only asks for the opposite value. The tooltip still describes the old state, so
        // the chip waits for its owner to apply the change.
        QCOMPARE(chip.toolTip(), QStringLiteral("Incluye IVA: se guarda sin IVA"));
    }

private:
    std::unique_ptr<QMainWindow> v_;
};

// Because Q_OBJECT is used inside a .cpp file, the generated .moc has to be included here, after
// the class is complete.
NUVRA_PRUEBA(PruebaCodigoYClavesSat)
#include "prueba_codigo_y_claves_sat.moc"
