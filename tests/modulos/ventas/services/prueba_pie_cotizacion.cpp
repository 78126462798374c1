/*
 * Checks how the footer of a quotation is stored inside its notes and read back. The notes are one
 * string: a free note, then a marker, then a JSON object with the invoice line, warning, blue
 * lines and optional bank details. The first class feeds such strings to the stateless reading
 * functions, with stress on when built-in defaults replace what is missing. The second drives the
 * editing service, which writes that string, verifies a saved one and loads it again, and which
 * calls a callback on changes; the tests count those calls.
 */
#include "apoyo/entorno.h"
#include "apoyo/prueba.h"
#include "core/settings/app_settings_service.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "modulos/ventas/services/notas_pie_cotizacion.h"
#include "modulos/ventas/services/venta_pie_cotizacion_service.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Built from its code point because the character is invisible in an editor.
const QString kBom = QString(QChar(0xFEFF));

// Written out here and not taken from the code under test, so a change in the built-in wording
// makes the tests fail.
QString advertenciaIntegrada() {
    return QStringLiteral("SE COTIZO 1 METRO DE CABLE LA CANTIDAD FINAL QUE SE USE SE SUMARA AL TOTAL.");
}

} // namespace

// Lectura de las notas: la misma para el editor, la verificación y los PDF.
class PruebaNotasPieCotizacion : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows separate a key that is absent, which brings in the default, from one that is
    // present but empty, which stays empty.
    void lectura_data() {
        QTest::addColumn<QString>("notas");
        QTest::addColumn<QString>("factura");
        QTest::addColumn<QString>("advertencia");
        QTest::addColumn<QStringList>("lineas");
        QTest::addColumn<QString>("notaLibre");
        // "" sin datos bancarios; si no, "incluir|tipo|banco".
        QTest::addColumn<QString>("banco");
        // This list does come from the code under test, so the rows prove which list is chosen,
        // not what its texts say.
        const QStringList integradas = lineasAzulesPieIntegradas();
        const QString adv = advertenciaIntegrada();
        QTest::newRow("notas vacías") << QString() << "" << adv << integradas << ""
                                      << "";
        QTest::newRow("solo nota libre")
            << QStringLiteral("  Entregar en obra  ") << "" << adv << integradas << "Entregar en obra"
            << "";
        // Every key is present, so the empty warning and the empty list are taken as deliberate
        // and no default replaces them.
        QTest::newRow("como lo escribe el editor, sin líneas azules")
            << QStringLiteral("NOTA\n__PIE_COT_V1__{\"factura\":\"F1\",\"advertencia\":\"\",\"validez\":\"\","
                              "\"anticipo\":\"\","
                              "\"entrega\":\"\",\"lineasAzules\":[],\"sinLineasAzules\":true}")
            << "F1"
            << "" << QStringList{} << "NOTA"
            << "";
        QTest::newRow("solo factura")
            << QStringLiteral(R"(__PIE_COT_V1__{"factura":" X "})") << "X" << adv << integradas << ""
            << "";
        // When lineasAzules is absent, the blue lines are built from the separate keys that have
        // text.
        QTest::newRow("validez y entrega sueltas")
            << QStringLiteral(R"(__PIE_COT_V1__{"validez":"V","entrega":"E"})") << "" << adv
            << QStringList{"V", "E"} << ""
            << "";
        // The flag alone does not remove the lines: with no line key at all beside it, the
        // built-in ones are used.
        QTest::newRow("sinLineasAzules sin ninguna clave de líneas")
            << QStringLiteral(R"(__PIE_COT_V1__{"sinLineasAzules":true})") << "" << adv << integradas << ""
            << "";
        // A list with nothing but blanks counts as empty, and the separate keys are used in its
        // place.
        QTest::newRow("lista en blanco y validez")
            << QStringLiteral(R"(__PIE_COT_V1__{"lineasAzules":["  ",""],"validez":" V "})") << "" << adv
            << QStringList{"V"} << ""
            << "";
        // Compare with the empty notes above: the line keys exist here, so the result is no lines
        // and not the built-in three.
        QTest::newRow("lista vacía y sueltas vacías")
            << QStringLiteral(R"(__PIE_COT_V1__{"lineasAzules":[],"validez":" "})") << "" << adv
            << QStringList{} << ""
            << "";
        // Entries are turned into text and trimmed. A JSON null becomes the word "null" and is not
        // dropped as a blank would be.
        QTest::newRow("nulos y números en la lista")
            << QStringLiteral(R"(__PIE_COT_V1__{"lineasAzules":[null," 5 ","A"]})") << "" << adv
            << QStringList{"null", "5", "A"} << ""
            << "";
        // What counts is that the key exists: null gives an empty warning, whereas leaving the key
        // out gives the built-in one.
        QTest::newRow("advertencia presente pero nula")
            << QStringLiteral(R"(__PIE_COT_V1__{"advertencia":null,"lineasAzules":["A"]})") << ""
            << "" << QStringList{"A"} << ""
            << "";
        QTest::newRow("marca sin nada detrás")
            << QStringLiteral("nota  __PIE_COT_V1__  ") << "" << adv << integradas << "nota"
            << "";
        // A broken JSON does not lose the free note: the text before the marker is still returned,
        // and the footer falls back to its defaults.
        QTest::newRow("JSON roto") << QStringLiteral("nota\n__PIE_COT_V1__{roto") << "" << adv << integradas
                                   << "nota"
                                   << "";
        QTest::newRow("JSON que no es objeto")
            << QStringLiteral(R"(n __PIE_COT_V1__["A"])") << "" << adv << integradas << "n"
            << "";
        QTest::newRow("BOM y marca al frente")
            << kBom + QStringLiteral(R"(__PIE_COT_V1__{"lineasAzules":["A"]})") << "" << adv
            << QStringList{"A"} << ""
            << "";
        QTest::newRow("solo se quita un BOM") << kBom + kBom + QStringLiteral("nota") << "" << adv
                                              << integradas << kBom + QStringLiteral("nota") << "";
        // The text is cut at the first marker. The second one lies inside a JSON string and is
        // kept as plain data.
        QTest::newRow("solo cuenta la primera marca")
            << QStringLiteral(R"(a__PIE_COT_V1__{"factura":"__PIE_COT_V1__","lineasAzules":["A"]})")
            << "__PIE_COT_V1__" << adv << QStringList{"A"} << "a"
            << "";
        // Only a real JSON true switches the details on, so the text "true" reads as 0. The type
        // is trimmed and lower-cased before it is compared.
        QTest::newRow("incluir como texto y tipo en mayúsculas")
            << QStringLiteral(
                   R"(__PIE_COT_V1__{"lineasAzules":["A"],"datosBancarios":{"incluir":"true","tipo":" FISCAL ","banco":" Norte "}})")
            << "" << adv << QStringList{"A"} << ""
            << "0|fiscal|Norte";
        // An unknown type becomes normal, and a numeric bank name is converted to text.
        QTest::newRow("datos bancarios de verdad")
            << QStringLiteral(
                   R"(__PIE_COT_V1__{"lineasAzules":["A"],"datosBancarios":{"incluir":true,"tipo":"otro","banco":12}})")
            << "" << adv << QStringList{"A"} << ""
            << "1|normal|12";
        QTest::newRow("datos bancarios que no son objeto")
            << QStringLiteral(R"(__PIE_COT_V1__{"lineasAzules":["A"],"datosBancarios":"si"})") << "" << adv
            << QStringList{"A"} << ""
            << "";
    }
    // QTEST fetches the expected column by its name, so just the two columns used directly are
    // fetched here.
    void lectura() {
        QFETCH(QString, notas);
        QFETCH(QString, banco);
        const PieCotizacionDesdeNotas p = resolverPieDesdeNotas(notas);
        QTEST(p.factura, "factura");
        QTEST(p.advertencia, "advertencia");
        QTEST(p.lineasAzules, "lineas");
        QTEST(p.notaLibre, "notaLibre");
        // An empty column means that the optional itself must be missing, not that it holds blank
        // details.
        QCOMPARE(p.datosBancarios.has_value(), !banco.isEmpty());
        if (p.datosBancarios) {
            const auto& d = *p.datosBancarios;
            QCOMPARE(QStringLiteral("%1|%2|%3").arg(d.incluir ? 1 : 0).arg(d.tipo, d.banco), banco);
            QVERIFY(d.tieneContenido());
        }
    }

    void marcasYNotasParaImprimir() {
        // The marker is found anywhere in the text, not just at its start, but its version must
        // match exactly.
        QVERIFY(notasTienenPieCotizacion(kBom + QStringLiteral("  x __PIE_COT_V1__{}")));
        QVERIFY(!notasTienenPieCotizacion(QStringLiteral("__PIE_COT_V2__")));
        // Everything after the first marker is returned, trimmed, with any later marker left in
        // the text.
        QCOMPARE(extraerJsonPieTrasMarca(QStringLiteral("a__PIE_COT_V1__ {} __PIE_COT_V1__[] ")),
                 std::optional<QString>(QStringLiteral("{} __PIE_COT_V1__[]")));
        // A marker with nothing behind it gives a present but empty string; no value means that
        // there is no marker at all.
        QCOMPARE(extraerJsonPieTrasMarca(QStringLiteral("a__PIE_COT_V1__")),
                 std::optional<QString>(QString()));
        QVERIFY(!extraerJsonPieTrasMarca(QStringLiteral("sin marca")));
        // Both parts are trimmed, and the line break is added only when neither is empty, so no
        // stray blank line gets into the notes.
        QCOMPARE(unirNotaLibreYMarcaPie(QStringLiteral("  "), QStringLiteral(" __PIE_COT_V1__{} ")),
                 QStringLiteral("__PIE_COT_V1__{}"));
        QCOMPARE(unirNotaLibreYMarcaPie(QStringLiteral(" N "), QString()), QStringLiteral("N"));
        QCOMPARE(unirNotaLibreYMarcaPie(QStringLiteral("N"), QStringLiteral("M")), QStringLiteral("N\nM"));
        QCOMPARE(textoNotasHumanoParaTicket(kBom + QStringLiteral(" Gracias ")), QStringLiteral("Gracias"));
        // With a marker present the ticket prints nothing, not even the human part in front of it.
        // To keep that part, the note must first be split by resolverPieDesdeNotas.
        QCOMPARE(textoNotasHumanoParaTicket(QStringLiteral("Gracias\n__PIE_COT_V1__{}")), QString());
        QCOMPARE(notaLibreSeguraParaPdf(QStringLiteral(" ver __PIE_COT_V1__ ")), QString());
        QCOMPARE(notaLibreSeguraParaPdf(QStringLiteral(" Obra ")), QStringLiteral("Obra"));
        QCOMPARE(sinBomTexto(kBom), QString());
        // Just a leading mark is removed; one further on is part of the text.
        QCOMPARE(sinBomTexto(QStringLiteral("a") + kBom), QStringLiteral("a") + kBom);
        // Una lectura con su propia lista no toca la compartida.
        PieCotizacionDesdeNotas p = resolverPieDesdeNotas({});
        // Appends to the list of a result that came from the defaults. If both shared one mutable
        // list, the next check would find four lines and later quotations would inherit the extra
        // one.
        p.lineasAzules << QStringLiteral("otra");
        QCOMPARE(lineasAzulesPieIntegradas().size(), 3);
    }

    void mapaSinLineas_data() {
        QTest::addColumn<QByteArray>("mapa");
        QTest::addColumn<bool>("sin");
        // The boolean flag wins even over a list that has content.
        QTest::newRow("bandera") << QByteArray(R"({"sinLineasAzules": true, "lineasAzules": ["A"]})") << true;
        QTest::newRow("bandera como texto")
            << QByteArray(R"({"sinLineasAzules": "true", "lineasAzules": ["A"]})") << false;
        // An empty list means no lines only while the separate keys are blank too; the next row
        // adds entrega and the answer changes.
        QTest::newRow("lista vacía") << QByteArray(R"({"lineasAzules": [], "entrega": "  "})") << true;
        QTest::newRow("lista vacía con entrega")
            << QByteArray(R"({"lineasAzules": [], "entrega": "E"})") << false;
        // A missing list is not an empty one, so the answer is false and the defaults can still
        // apply.
        QTest::newRow("sin lista") << QByteArray(R"({"validez": ""})") << false;
        QTest::newRow("lista que no es lista") << QByteArray(R"({"lineasAzules": "A"})") << false;
    }
    void mapaSinLineas() {
        QFETCH(QByteArray, mapa);
        // The parse result is dereferenced without a check, so each row has to hold valid JSON.
        QTEST(mapaPieSinLineasAzules(*json::parsear(mapa)), "sin");
    }
};

// El pie mientras se edita: escritura de las notas, verificación y lectura de vuelta.
class PruebaVentaPieCotizacionService : public QObject {
    Q_OBJECT

    AppSettingsService* ajustes_ = nullptr;
    std::unique_ptr<VentaPieCotizacionService> pie_;
    // Calls received by the callback given to configurar. Several tests set it back to 0 so as to
    // measure a single action.
    int cambios_ = 0;

    void lineas(const QStringList& textos) { pie_->reemplazarLineasAzulesControllers(textos); }

private Q_SLOTS:
    // The settings are registered before the service is built, and the tests change them through
    // ajustes_ to supply default texts and bank details. The counter is zeroed before the callback
    // is connected.
    void init() {
        reiniciarEntorno();
        ajustes_ = &Registro::instancia().crear<AppSettingsService>();
        pie_ = std::make_unique<VentaPieCotizacionService>();
        cambios_ = 0;
        pie_->configurar([this] { ++cambios_; });
    }
    // The service is destroyed first, while the settings are still registered. After limpiar,
    // ajustes_ must not be used until init assigns it again.
    void cleanup() {
        pie_.reset();
        Registro::instancia().limpiar();
    }

    // The expected notes are compared as a whole string, so the order of the JSON keys and the
    // lack of spaces are part of what is checked.
    void notasEscritas_data() {
        QTest::addColumn<QString>("nota");
        QTest::addColumn<QString>("factura");
        QTest::addColumn<QString>("advertencia");
        QTest::addColumn<QStringList>("azules");
        QTest::addColumn<bool>("incluirBanco");
        QTest::addColumn<QString>("notas");
        // "Linea azul 2" is the sample text of an unedited field, so it is dropped like a blank.
        // One line is left, trimmed and upper-cased, and it is also copied to validez.
        QTest::newRow("la muestra y los blancos no se guardan")
            << " obra norte "
            << "instalar línea"
            << "" << QStringList{" * valida 5 dias ", "Linea azul 2", "   "} << false
            << QStringLiteral(
                   u"OBRA NORTE\n__PIE_COT_V1__{\"factura\":\"INSTALAR LÍNEA\",\"advertencia\":\"\","
                   u"\"validez\":\"* VALIDA 5 DIAS\",\"anticipo\":\"\",\"entrega\":\"\",\"lineasAzules\":"
                   u"[\"* VALIDA 5 DIAS\"],\"sinLineasAzules\":false}");
        // The first three lines are repeated in validez, anticipo and entrega; the fourth exists
        // only in the list. "LINEA AZUL 3 extra" stays because text after the number makes it real
        // content.
        QTest::newRow("cuatro líneas")
            << ""
            << ""
            << "ojo" << QStringList{"a", "b", "LINEA AZUL 3 extra", "d"} << false
            << QStringLiteral("__PIE_COT_V1__{\"factura\":\"\",\"advertencia\":\"OJO\",\"validez\":\"A\","
                              "\"anticipo\":\"B\",\"entrega\":\"LINEA AZUL 3 EXTRA\",\"lineasAzules\":"
                              "[\"A\",\"B\",\"LINEA AZUL 3 EXTRA\",\"D\"],\"sinLineasAzules\":false}");
        // The sample text is recognised in any case, with spaces around it and with a number of
        // two digits.
        QTest::newRow("sin líneas") << ""
                                    << ""
                                    << "" << QStringList{" linea AZUL 12 "} << false
                                    << QStringLiteral("__PIE_COT_V1__{\"factura\":\"\",\"advertencia\":\"\","
                                                      "\"validez\":\"\",\"anticipo\":\"\",\"entrega\":\"\","
                                                      "\"lineasAzules\":[],\"sinLineasAzules\":true}");
        // The switch is on but the account is blank, so the datosBancarios key is left out
        // altogether.
        QTest::newRow("datos bancarios en blanco no se escriben")
            << ""
            << ""
            << "" << QStringList{} << true
            << QStringLiteral(
                   "__PIE_COT_V1__{\"factura\":\"\",\"advertencia\":\"\",\"validez\":\"\","
                   "\"anticipo\":\"\",\"entrega\":\"\",\"lineasAzules\":[],\"sinLineasAzules\":true}");
    }
    void notasEscritas() {
        QFETCH(QString, nota);
        QFETCH(QString, factura);
        QFETCH(QString, advertencia);
        QFETCH(QStringList, azules);
        QFETCH(bool, incluirBanco);
        QFETCH(QString, notas);
        pie_->notaLibreCotizacion().ponerTexto(nota);
        pie_->pieFacturaController().ponerTexto(factura);
        pie_->pieAdvertenciaController().ponerTexto(advertencia);
        lineas(azules);
        ajustes_->empresaBancoNormal = QStringLiteral("   ");
        pie_->seleccionarIncluirDatosBancarios(incluirBanco);
        QCOMPARE(pie_->construirNotasDocumento(), notas);
        // Y se lee de vuelta igual: sin líneas es sin líneas, no las de siempre.
        const PieCotizacionDesdeNotas leido = resolverPieDesdeNotas(notas);
        QCOMPARE(leido.lineasAzules, pie_->obtenerLineasAzulesParaPersistir());
        QVERIFY(!leido.datosBancarios);
    }

    void datosBancariosCopiadosAlEscribir() {
        // The normal account gets a different name, so picking the wrong one would show in the
        // result. The bank name is trimmed but, unlike the footer texts, keeps its case.
        ajustes_->empresaBancoFiscal = QStringLiteral(" Banco del Niño ");
        ajustes_->empresaRfcFiscal = QStringLiteral("AAA010101AAA");
        ajustes_->empresaBancoNormal = QStringLiteral("Otro");
        lineas({QStringLiteral("A")});
        pie_->seleccionarIncluirDatosBancarios(true);
        pie_->seleccionarTipoCuentaBancaria(QStringLiteral(" FISCAL "));
        const QString notas = pie_->construirNotasDocumento();
        // The bank block is the last key of the object, which is why endsWith is enough. Fields
        // with no data are written as empty strings and not left out.
        QVERIFY(notas.endsWith(
            QStringLiteral(u",\"datosBancarios\":{\"incluir\":true,\"tipo\":\"fiscal\",\"banco\":"
                           u"\"Banco del Niño\",\"titular\":\"\",\"clabe\":\"\",\"cuenta\":\"\","
                           u"\"rfc\":\"AAA010101AAA\"}}")));
        // The notes hold a copy of the details, so a quotation already written keeps the old bank
        // when the settings change.
        ajustes_->empresaBancoFiscal = QStringLiteral("Cambió");
        const auto leido = resolverPieDesdeNotas(notas);
        QCOMPARE(leido.datosBancarios->banco, QStringLiteral(u"Banco del Niño"));

        // Leer esas notas en otro pie deja la cuenta fiscal elegida.
        VentaPieCotizacionService otro;
        QVERIFY(otro.aplicarNotasDocumentoEnPie(notas));
        QVERIFY(otro.incluirDatosBancarios.value());
        QCOMPARE(otro.tipoCuentaBancaria.value(), QStringLiteral("fiscal"));
        // The selector ignores an unknown type and keeps the current one. Reading notes behaves
        // otherwise: there an unknown type becomes normal.
        pie_->seleccionarTipoCuentaBancaria(QStringLiteral("ninguna"));
        QCOMPARE(pie_->tipoCuentaBancaria.value(), QStringLiteral("fiscal"));
    }

    void verificacion_data() {
        QTest::addColumn<QString>("guardadas");
        QTest::addColumn<QStringList>("enviadas");
        QTest::addColumn<bool>("pasa");
        // The lines sent are compared in order, ignoring case, with those saved. Extra saved lines
        // are accepted as long as something was sent: a, b against A, B, C passes.
        QTest::newRow("una línea de más guardada")
            << QStringLiteral(R"(__PIE_COT_V1__{"lineasAzules":["A","B","C"]})") << QStringList{"a", "b"}
            << true;
        QTest::newRow("una letra distinta") << QStringLiteral(R"(__PIE_COT_V1__{"lineasAzules":["A","X"]})")
                                            << QStringList{"A", "B"} << false;
        QTest::newRow("faltan líneas")
            << QStringLiteral(R"(__PIE_COT_V1__{"lineasAzules":["A"]})") << QStringList{"A", "B"} << false;
        // The sample text counts as nothing sent, so a footer saved without lines matches it.
        QTest::newRow("nada enviado y nada guardado")
            << QStringLiteral(R"(__PIE_COT_V1__{"lineasAzules":[],"sinLineasAzules":true})")
            << QStringList{"Linea azul 1"} << true;
        // The tolerance for extra lines ends here: if nothing was sent, nothing may be saved.
        QTest::newRow("nada enviado pero hay guardadas")
            << QStringLiteral(R"(__PIE_COT_V1__{"lineasAzules":["A"]})") << QStringList{} << false;
        // Without a readable footer the check fails, even when nothing was sent as in the next
        // row. The defaults that reading would supply are not accepted as saved lines.
        QTest::newRow("sin marca") << QStringLiteral("A") << QStringList{"A"} << false;
        QTest::newRow("JSON roto") << QStringLiteral("__PIE_COT_V1__{") << QStringList{} << false;
        // A footer with just the separate keys also passes, since validez counts as a saved line.
        QTest::newRow("con BOM") << kBom + QStringLiteral(R"( __PIE_COT_V1__{"validez":"A"})")
                                 << QStringList{" a "} << true;
    }
    void verificacion() {
        QFETCH(QString, guardadas);
        QFETCH(QStringList, enviadas);
        QTEST(pie_->verificarPieGuardadoEnNotas(guardadas, enviadas), "pasa");
    }

    void notasDeUnDocumentoEnElPie() {
        pie_->aplicarPiePredeterminado();
        // False means that there was no footer in the notes, yet the call still has an effect: the
        // plain text becomes the free note, and the three default lines stay.
        QVERIFY(!pie_->aplicarNotasDocumentoEnPie(kBom + QStringLiteral("  Texto plano ")));
        QCOMPARE(pie_->notaLibreCotizacion().texto(), QStringLiteral("Texto plano"));
        QCOMPARE(pie_->lineasAzulesCtrls.value().size(), 3);

        // An empty object is still a footer. It replaces the previous note with an empty one,
        // fills the warning and lines with the defaults and leaves the bank details off.
        QVERIFY(pie_->aplicarNotasDocumentoEnPie(QStringLiteral("__PIE_COT_V1__{}")));
        QCOMPARE(pie_->notaLibreCotizacion().texto(), QString());
        QCOMPARE(pie_->pieFacturaController().texto(), QString());
        QCOMPARE(pie_->pieAdvertenciaController().texto(), advertenciaIntegrada());
        QCOMPARE(pie_->lineasAzulesParaBorrador(), lineasAzulesPieIntegradas());
        QVERIFY(!pie_->incluirDatosBancarios.value());
    }

    void predeterminadosYBorrador() {
        ajustes_->pieFacturaCotizacion = QStringLiteral("FACTURA EMPRESA");
        ajustes_->pieLineasAzules =
            QStringList{QStringLiteral(" UNO "), QStringLiteral("  "), QStringLiteral("DOS")};
        pie_->notaLibreCotizacion().ponerTexto(QStringLiteral("NOTA"));
        pie_->seleccionarIncluirDatosBancarios(true);
        // With false the free note survives, but the rest goes back to the company's defaults and
        // the bank switch is turned off. The blank entry among the configured lines is skipped.
        pie_->aplicarPiePredeterminado(false);
        QCOMPARE(pie_->pieFacturaController().texto(), QStringLiteral("FACTURA EMPRESA"));
        QCOMPARE(pie_->lineasAzulesParaBorrador(), (QStringList{"UNO", "DOS"}));
        QCOMPARE(pie_->notaLibreCotizacion().texto(), QStringLiteral("NOTA"));
        QVERIFY(!pie_->incluirDatosBancarios.value());

        // An empty list and blank texts in a draft mean nothing to restore, so the current values
        // stay and are not erased.
        pie_->aplicarDesdeBorrador({}, QStringLiteral("  "), QStringLiteral(" "));
        QCOMPARE(pie_->pieFacturaController().texto(), QStringLiteral("FACTURA EMPRESA"));
        QCOMPARE(pie_->lineasAzulesCtrls.value().size(), 2);
        pie_->aplicarDesdeBorrador({QStringLiteral("B1")}, QStringLiteral("ADV"), QStringLiteral("FAC"));
        QCOMPARE(pie_->pieAdvertenciaController().texto(), QStringLiteral("ADV"));
        QCOMPARE(pie_->lineasAzulesParaBorrador(), QStringList{"B1"});
    }

    void lineaDeFacturaDelKit_data() {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("kit");
        QTest::addColumn<QString>("queda");
        // The kit text is trimmed and searched for inside the current line, so adding the same kit
        // again does not repeat it.
        QTest::newRow("ya la trae") << "INSTALACION CCTV 4 CAMARAS"
                                    << " CCTV 4 "
                                    << "INSTALACION CCTV 4 CAMARAS";
        // Both sides are trimmed and joined by one space.
        QTest::newRow("se agrega") << " INSTALACION "
                                   << " KIT CCTV "
                                   << "INSTALACION KIT CCTV";
        QTest::newRow("línea vacía") << ""
                                     << "KIT"
                                     << "KIT";
        QTest::newRow("kit vacío") << "LINEA"
                                   << "  "
                                   << "LINEA";
    }
    void lineaDeFacturaDelKit() {
        QFETCH(QString, actual);
        QFETCH(QString, kit);
        QFETCH(QString, queda);
        pie_->pieFacturaController().ponerTexto(actual);
        // Setting the text above may already have notified, so the count restarts to measure the
        // kit call alone.
        cambios_ = 0;
        pie_->anexarLineaFacturaDesdeKit(kit);
        QCOMPARE(pie_->pieFacturaController().texto().trimmed(), queda);
        // Notice is expected exactly when the visible text changes; adding a blank or repeated kit
        // must stay silent.
        QCOMPARE(cambios_ > 0, queda != actual.trimmed());
    }

    // Cada cambio avisa en el acto; los índices fuera de la lista no hacen nada.
    void lineasAzulesAvisanCadaCambio() {
        pie_->agregarLineaAzul();
        QCOMPARE(cambios_, 1);
        // Writing straight into the field notifies too, with no call to the service in between.
        pie_->lineasAzulesCtrls.value().first()->ponerTexto(QStringLiteral("a"));
        QCOMPARE(cambios_, 2);
        // There is one field, but the list of texts is padded with blanks up to index 3 and gets
        // the upper-cased value. No field is created, which is why the draft further down holds
        // just "a".
        pie_->actualizarLineaAzul(3, QStringLiteral("z"));
        QCOMPARE(pie_->lineasAzulesTextos.value(), (QStringList{"", "", "", "Z"}));
        QCOMPARE(cambios_, 3);
        pie_->actualizarLineaAzul(-1, QStringLiteral("x"));
        pie_->eliminarLineaAzul(5);
        QCOMPARE(cambios_, 3);
        // Los textos vuelven a seguir a los campos.
        QCOMPARE(pie_->lineasAzulesParaBorrador(), QStringList{"a"});
        // Removing the only field empties both lists, including the padding added earlier.
        pie_->eliminarLineaAzul(0);
        QVERIFY(pie_->lineasAzulesCtrls.value().isEmpty());
        QVERIFY(pie_->lineasAzulesTextos.value().isEmpty());
        QCOMPARE(cambios_, 4);
        pie_->pieAdvertenciaController().ponerTexto(QStringLiteral("X"));
        QCOMPARE(cambios_, 5);
        cambios_ = 0;
        pie_->limpiarLineaAdvertencia();
        // Just "more than none" is required, as clearing may notify more than once. The second
        // call finds the line already empty and must not notify.
        QVERIFY(cambios_ > 0);
        cambios_ = 0;
        pie_->limpiarLineaAdvertencia();
        QCOMPARE(cambios_, 0);
        pie_->seleccionarIncluirDatosBancarios(true);
        QCOMPARE(cambios_, 1);
        // After onClose the fields can still be written to, but they no longer reach the callback,
        // so the count stays at 1.
        pie_->onClose();
        pie_->pieFacturaController().ponerTexto(QStringLiteral("tras cerrar"));
        QCOMPARE(cambios_, 1);
    }
};

// Both classes declare Q_OBJECT in this .cpp, so the .moc included below has to come after the two
// of them.
NUVRA_PRUEBA(PruebaNotasPieCotizacion)
NUVRA_PRUEBA(PruebaVentaPieCotizacionService)
#include "prueba_pie_cotizacion.moc"
