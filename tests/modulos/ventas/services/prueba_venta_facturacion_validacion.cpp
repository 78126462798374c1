/*
 * Checks the validation that decides whether a sale can be invoiced: it builds a document, a
 * customer, a company and its lines from JSON that is in order, alters a few keys per case, and
 * compares the messages and checklists that come back. The table-driven tests send those four
 * pieces through validar, one table varying the document, customer and company and the other
 * varying the lines. The remaining tests work on a hand-made result, on the payment form line of
 * the company checklist and on the postal code found in an address. Expected lists are mostly the
 * good checklists with one line removed or replaced, so the order of those constants matters to
 * many cases.
 */
#include "apoyo/prueba.h"
#include "marco/json/json.h"
#include "modulos/ventas/services/venta_facturacion_validacion_service.h"

#include <QTest>

using namespace nuvra;

namespace {

// Los casos cambian un documento, un cliente y una empresa que están en orden.
Json conCambiosValidacion(Json base, const QString& cambios) {
    // An empty text leaves the base untouched and is not parsed. merge_patch replaces key by key
    // and deletes a key whose patch value is null, so {"idCliente":null} yields a document without
    // that key, while {"idCliente":0} keeps the key with a zero.
    if (!cambios.isEmpty()) base.merge_patch(*json::parsear(cambios));
    return base;
}

// The base is a confirmed sale for customer 9, the same id the customer base carries. esLocal is
// copied from the patched JSON after fromJson, so a case can switch it on with the same patch as
// the other keys.
VentaDocumentoResumen documentoValidacion(const QString& cambios) {
    const Json j = conCambiosValidacion(Json{{"idVenta", 5},
                                             {"folio", "V-5"},
                                             {"tipoDocumento", "VENTA"},
                                             {"estadoDocumento", "CONFIRMADA"},
                                             {"idCliente", 9}},
                                        cambios);
    VentaDocumentoResumen d = VentaDocumentoResumen::fromJson(j);
    d.esLocal = json::leerBool(j, "esLocal");
    return d;
}

// The word "ninguno" stands for a customer record that could not be loaded; other texts are
// patches. The base name and RFC carry spaces, and the RFC is in lower case, while the expected
// checklist shows them trimmed and in capitals, so cases that leave these fields alone also check
// that clean-up.
std::optional<Cliente> clienteValidacion(const QString& cambios) {
    if (cambios == u"ninguno") return std::nullopt;
    return Cliente::fromJson(conCambiosValidacion(Json{{"idCliente", 9},
                                                       {"nombreCliente", "Ferretería Sol"},
                                                       {"nombreFacturacion", " FERRETERIA SOL "},
                                                       {"rfcCliente", " fso010101ab1 "},
                                                       {"regimenFiscalCliente", "601"},
                                                       {"codigoPostalFiscal", "06000"},
                                                       {"usoCfdiCliente", "G03"},
                                                       {"emailCliente", ""},
                                                       {"enviarFacturaEmail", false}},
                                                  cambios));
}

// Series and payment form exist twice, on the company and inside its facturacion settings, and the
// flat keys serieConfig and formaConfig fill the second pair. The two sources hold different
// values (A and B, 03 and 04) so that the checklist reveals which one was used.
Empresa empresaValidacion(const QString& cambios) {
    const Json j =
        conCambiosValidacion(Json{{"direccionEmpresa", "Av. Juárez 123, Centro, 06000 Ciudad de México"},
                                  {"serieFactura", "A"},
                                  {"formaPagoSatDefault", "03"},
                                  {"serieConfig", "B"},
                                  {"formaConfig", "04"},
                                  {"ambiente", "pruebas"},
                                  {"configurada", true}},
                             cambios);
    Empresa e;
    e.direccionEmpresa = json::leerTexto(j, "direccionEmpresa");
    e.serieFactura = json::leerTexto(j, "serieFactura");
    e.formaPagoSatDefault = json::leerTexto(j, "formaPagoSatDefault");
    e.facturacion.serieFactura = json::leerTexto(j, "serieConfig");
    e.facturacion.formaPagoSatDefault = json::leerTexto(j, "formaConfig");
    e.facturacion.ambiente = json::leerTexto(j, "ambiente");
    e.facturacion.estaConfigurada = json::leerBool(j, "configurada");
    return e;
}

// A line that passes the concept checks, with a detail id of 1 as a saved line would have. Patches
// are laid over it, and the default empty object changes nothing.
Json lineaValidacion(Json cambios = Json::object()) {
    Json l{{"idVentaDetalle", 1},  {"nombreArticulo", "Cable"},   {"cantidad", 2},
           {"precioUnitario", 10}, {"claveProdServ", "26121600"}, {"claveUnidad", "H87"},
           {"objetoImp", "02"}};
    l.merge_patch(cambios);
    return l;
}

// An empty text and "[]" are different inputs: the first gives one valid line, the second gives
// none.
QList<VentaLinea> lineasValidacion(const QString& texto) {
    QList<VentaLinea> r;
    const Json lista = texto.isEmpty() ? Json::array({lineaValidacion()}) : *json::parsear(texto);
    // An item with a "base" key is a patch over the valid line. An item without it goes in exactly
    // as written, which is how a case can present a line that has no idVentaDetalle.
    for (const Json& l : lista)
        r.append(VentaLinea::fromItemJson(l.contains("base") ? lineaValidacion(l.at("base")) : l));
    return r;
}

// Positions are used by the cases: 0 name, 1 RFC, 2 tax regime, 3 postal code, 4 CFDI use.
// Reordering these lines would make sinLinea and conLinea touch the wrong one.
const QStringList kClienteEnOrden{
    QStringLiteral("Nombre (factura): FERRETERIA SOL"), QStringLiteral("RFC: FSO010101AB1"),
    QStringLiteral(u"Régimen: 601 — General de Ley Personas Morales"), QStringLiteral("CP fiscal: 06000"),
    QStringLiteral(u"Uso CFDI: G03 — Gastos en general")};
// Positions count here too: 0 stamping API, 1 series, 2 payment form. The values come from the
// company's own fields, A and 03, and not from its settings.
const QStringList kEmpresaEnOrden{QStringLiteral("API de timbrado lista (pruebas)"),
                                  QStringLiteral("Serie: A"),
                                  QStringLiteral(u"Forma pago SAT default: 03 — Transferencia electrónica")};

// For the general public RFC the name, regime and use are fixed whatever the record says, and just
// the postal code line varies. That line comes last here, after the use, unlike in the ordinary
// customer checklist.
QStringList publicoGeneral(const QString& lineaCp) {
    return {QStringLiteral("Nombre (factura): PUBLICO EN GENERAL"), QStringLiteral("RFC: XAXX010101000"),
            QStringLiteral(u"Régimen: 616 — Sin obligaciones fiscales"),
            QStringLiteral(u"Uso CFDI: S01 — Sin efectos fiscales"), lineaCp};
}

// The list arrives by value, so the shared constant stays whole. Lines after the removed one move
// up a place, which matters if another position is used on the result.
QStringList sinLinea(QStringList l, int i) {
    l.removeAt(i);
    return l;
}

// Also works on a copy, and it keeps the length, so positions stay valid for a later sinLinea.
QStringList conLinea(QStringList l, int i, const QString& nueva) {
    l[i] = nueva;
    return l;
}

// Un renglón de la revisión en una línea de texto, para comparar tablas.
QString textoConcepto(const ConceptoRevisionFactura& c) {
    // A row that is not ready has an empty SAT summary in the expected tables, hence the double
    // space in texts such as "Artículo | falta |  | problema". The "solo SAT" mark is added last,
    // so a change in soloFaltaSat alone is enough to make the comparison fail.
    return c.etiqueta + (c.listo ? QStringLiteral(" | listo | ") : QStringLiteral(" | falta | ")) +
           c.resumenSat + QStringLiteral(" | ") + c.problemas.join(QStringLiteral(" / ")) +
           (c.soloFaltaSat ? QStringLiteral(" | solo SAT") : QString());
}

// These three texts appear bare inside a row's problems and behind the article label in the lists
// of missing items, so both forms are built from the same constant.
const QString kSinProdServ = QStringLiteral(u"Falta ClaveProdServ SAT válida (8 dígitos)");
const QString kSinUnidad = QStringLiteral("Falta ClaveUnidad SAT (ej. H87)");
const QString kSinObjeto = QStringLiteral("ObjetoImp debe ser 01, 02, 03 o 04");

} // namespace

// Qt Test runs each private slot as a test and takes its rows from the slot of the same name
// ending in _data. The names given to QFETCH and QTEST must match the column names there, since
// they are looked up as text at run time. As the class lives in a .cpp, the .moc has to be
// included after it.
class PruebaVentaFacturacionValidacion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The first three columns are patches, where an empty text means the base as it is, and the
    // last three are the lists expected from validar in exact order.
    void documentoClienteYEmpresa_data() {
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("empresa");
        QTest::addColumn<QStringList>("faltantes");
        QTest::addColumn<QStringList>("checklistCliente");
        QTest::addColumn<QStringList>("checklistEmpresa");
        // Postal code line for a general public customer without a usable code of its own: 06000
        // is then taken from the company address.
        const QString lista = QStringLiteral(u"CP fiscal: 06000 (lugar de expedición)");

        QTest::newRow("todo en orden") << ""
                                       << ""
                                       << "" << QStringList() << kClienteEnOrden << kEmpresaEnOrden;
        // A document of type "cinta" may be invoiced just like a sale, and the type is accepted in
        // lower case.
        QTest::newRow("cinta") << R"({"tipoDocumento":"cinta"})"
                               << ""
                               << "" << QStringList() << kClienteEnOrden << kEmpresaEnOrden;
        // Faults in the document do not hide one another: all four are listed, in the order local,
        // cancelled, stamped, type. State and type are recognised in lower case.
        QTest::newRow("documento: las cuatro en orden")
            << R"({"esLocal":true,"estadoDocumento":"cancelada","uuidCfdi":" U-1 ","tipoDocumento":"cotizacion"})"
            << ""
            << ""
            << QStringList{QStringLiteral("Documento: sincroniza antes de facturar"),
                           QStringLiteral(u"Documento: está cancelado"),
                           QStringLiteral("Documento: ya tiene CFDI timbrado"),
                           QStringLiteral(
                               u"Documento: solo se facturan ventas (confirma la cotización antes)")}
            << kClienteEnOrden << kEmpresaEnOrden;
        QTest::newRow("uuid en blanco no cuenta")
            << R"({"uuidCfdi":"   "})"
            << ""
            << "" << QStringList() << kClienteEnOrden << kEmpresaEnOrden;
        // The patch removes the customer id while the record is still supplied with a bad email.
        // One message is expected and an empty checklist, so the record is not examined when the
        // document has no customer.
        QTest::newRow("sin cliente aunque venga el registro")
            << R"({"idCliente":null})"
            << R"({"emailCliente":"malo","enviarFacturaEmail":true})"
            << "" << QStringList{QStringLiteral("Cliente: asigna un cliente al documento")} << QStringList()
            << kEmpresaEnOrden;
        // Zero counts as no customer, with the same message as a missing id.
        QTest::newRow("cliente 0") << R"({"idCliente":0})"
                                   << ""
                                   << ""
                                   << QStringList{QStringLiteral("Cliente: asigna un cliente al documento")}
                                   << QStringList() << kEmpresaEnOrden;
        // Here the document does name customer 9 but there is no record, which calls for a
        // different message from the unassigned case.
        QTest::newRow("registro no cargado")
            << ""
            << "ninguno"
            << "" << QStringList{QStringLiteral("Cliente: no se pudo cargar el registro fiscal")}
            << QStringList() << kEmpresaEnOrden;
        // The RFC is recognised after trimming and capitalising. The empty name, regime 9999, use
        // "zz" and postal code "1" raise no fault because the fixed values take their place, but
        // the email is still checked.
        QTest::newRow("publico en general en minusculas")
            << ""
            << R"({"rfcCliente":" xaxx010101000 ","nombreFacturacion":"","regimenFiscalCliente":"9999","usoCfdiCliente":"zz","codigoPostalFiscal":"1","emailCliente":"malo"})"
            << "" << QStringList{QStringLiteral(u"Cliente: email inválido")} << publicoGeneral(lista)
            << kEmpresaEnOrden;
        // A valid code of the customer wins over the address, after trimming. The address could
        // not have supplied one, since 06000 is glued to letters.
        QTest::newRow("publico: CP propio sin CP suelto en la direccion")
            << ""
            << R"({"rfcCliente":"XAXX010101000","codigoPostalFiscal":" 01000 "})"
            << R"({"direccionEmpresa":"Calle 5 CP06000"})" << QStringList()
            << publicoGeneral(QStringLiteral("CP fiscal: 01000")) << kEmpresaEnOrden;
        // "0100" has four digits and the address has none, so a generic text fills the line. This
        // is not reported as missing.
        QTest::newRow("publico: sin ningun CP")
            << ""
            << R"({"rfcCliente":"XAXX010101000","codigoPostalFiscal":"0100"})"
            << R"({"direccionEmpresa":"Sin número"})" << QStringList()
            << publicoGeneral(QStringLiteral(u"CP fiscal: lugar de expedición del emisor"))
            << kEmpresaEnOrden;
        // Each empty field gives its own message and loses its checklist line; a name of just
        // spaces counts as empty.
        QTest::newRow("campos vacios")
            << ""
            << R"({"nombreFacturacion":" ","rfcCliente":"","regimenFiscalCliente":"","codigoPostalFiscal":"","usoCfdiCliente":""})"
            << ""
            << QStringList{QStringLiteral(u"Cliente: falta nombre / razón social para CFDI"),
                           QStringLiteral("Cliente: falta RFC"),
                           QStringLiteral(u"Cliente: falta régimen fiscal"),
                           QStringLiteral(u"Cliente: falta código postal fiscal"),
                           QStringLiteral("Cliente: falta uso CFDI")}
            << QStringList() << kEmpresaEnOrden;
        // Present but badly formed values get other messages than empty ones. The use is
        // capitalised before it is looked up, so "zzz" is reported as ZZZ. The name is still valid
        // and keeps its line.
        QTest::newRow("campos mal formados")
            << ""
            << R"({"rfcCliente":"ABC12","regimenFiscalCliente":"6011","codigoPostalFiscal":"0600","usoCfdiCliente":"zzz"})"
            << ""
            << QStringList{QStringLiteral(u"Cliente: RFC inválido (12 o 13 caracteres SAT)"),
                           QStringLiteral(u"Cliente: régimen fiscal debe ser 3 dígitos"),
                           QStringLiteral(u"Cliente: código postal fiscal debe ser 5 dígitos"),
                           QStringLiteral(u"Cliente: uso CFDI ZZZ no está en catálogo SAT")}
            << QStringList{kClienteEnOrden.at(0)} << kEmpresaEnOrden;
        // These are five Arabic-Indic digits. They count as digits in Unicode, so a check based on
        // QChar::isDigit would accept them, whereas a postal code must use 0 to 9.
        QTest::newRow("cifras que no son ASCII")
            << "" << QStringLiteral(u"{\"codigoPostalFiscal\":\"٠٦٠٠٠\"}") << ""
            << QStringList{QStringLiteral(u"Cliente: código postal fiscal debe ser 5 dígitos")}
            << sinLinea(kClienteEnOrden, 3) << kEmpresaEnOrden;
        // 600 has the right three digits but is not in the catalogue. The use G03 keeps its line
        // and no clash with the unknown regime is reported.
        QTest::newRow("regimen fuera de catalogo")
            << ""
            << R"({"regimenFiscalCliente":"600"})"
            << "" << QStringList{QStringLiteral(u"Cliente: régimen fiscal 600 no está en catálogo SAT")}
            << sinLinea(kClienteEnOrden, 2) << kEmpresaEnOrden;
        // 616 and G03 are each in the catalogue, so both lines stay in the checklist; the fault
        // lies in the pair.
        QTest::newRow("uso contra regimen")
            << ""
            << R"({"regimenFiscalCliente":"616"})"
            << "" << QStringList{QStringLiteral(u"Cliente: uso CFDI G03 no es compatible con régimen 616")}
            << conLinea(kClienteEnOrden, 2, QStringLiteral(u"Régimen: 616 — Sin obligaciones fiscales"))
            << kEmpresaEnOrden;
        QTest::newRow("616 sin uso") << ""
                                     << R"({"regimenFiscalCliente":"616","usoCfdiCliente":""})"
                                     << "" << QStringList{QStringLiteral("Cliente: falta uso CFDI")}
                                     << sinLinea(conLinea(kClienteEnOrden, 2,
                                                          QStringLiteral(
                                                              u"Régimen: 616 — Sin obligaciones fiscales")),
                                                 4)
                                     << kEmpresaEnOrden;
        QTest::newRow("uso en minusculas") << ""
                                           << R"({"usoCfdiCliente":" g03 "})"
                                           << "" << QStringList() << kClienteEnOrden << kEmpresaEnOrden;
        // The foreign RFC is handled as an ordinary one: the customer keeps its own name, regime,
        // postal code and use, unlike with the general public RFC.
        QTest::newRow("RFC extranjero")
            << ""
            << R"({"rfcCliente":"XEXX010101000"})"
            << "" << QStringList() << conLinea(kClienteEnOrden, 1, QStringLiteral("RFC: XEXX010101000"))
            << kEmpresaEnOrden;
        // 48 characters is the longest name shown whole; the next case has one more and is cut to
        // 48 plus an ellipsis. The cut affects the checklist text and is not a fault.
        QTest::newRow("nombre de 48")
            << "" << QStringLiteral("{\"nombreFacturacion\":\"%1\"}").arg(QString(48, u'N')) << ""
            << QStringList()
            << conLinea(kClienteEnOrden, 0, QStringLiteral("Nombre (factura): ") + QString(48, u'N'))
            << kEmpresaEnOrden;
        QTest::newRow("nombre de 49")
            << "" << QStringLiteral("{\"nombreFacturacion\":\"%1\"}").arg(QString(49, u'N')) << ""
            << QStringList()
            << conLinea(kClienteEnOrden, 0,
                        QStringLiteral("Nombre (factura): ") + QString(48, u'N') + QStringLiteral(u"…"))
            << kEmpresaEnOrden;
        // The flag is also accepted as the text "S", and an email of spaces counts as empty. With
        // sending switched off, as in the base, an empty email is no fault.
        QTest::newRow("enviar factura sin email")
            << ""
            << R"({"enviarFacturaEmail":"S","emailCliente":"  "})"
            << ""
            << QStringList{QStringLiteral(
                   u"Cliente: email obligatorio porque está activo \"Enviar factura\"")}
            << kClienteEnOrden << kEmpresaEnOrden;
        // "ana@mail" fails for lack of a dot in the domain. The message differs from the one used
        // when sending is off.
        QTest::newRow("enviar factura email invalido")
            << ""
            << R"({"enviarFacturaEmail":true,"emailCliente":"ana@mail"})"
            << "" << QStringList{QStringLiteral(u"Cliente: email inválido para envío de factura")}
            << kClienteEnOrden << kEmpresaEnOrden;
        // The address is shown trimmed and in lower case, as an extra line after the five of the
        // customer.
        QTest::newRow("enviar factura email valido")
            << ""
            << R"({"enviarFacturaEmail":true,"emailCliente":" Ana.Paz@Mail.COM "})"
            << "" << QStringList()
            << kClienteEnOrden + QStringList{QStringLiteral("Email (enviar factura): ana.paz@mail.com")}
            << kEmpresaEnOrden;
        // A bad email is a fault even when nothing will be sent; a good one, in the next case,
        // gets a line saying that sending is not automatic.
        QTest::newRow("sin envio email invalido")
            << ""
            << R"({"emailCliente":"ana@"})"
            << "" << QStringList{QStringLiteral(u"Cliente: email inválido")} << kClienteEnOrden
            << kEmpresaEnOrden;
        QTest::newRow("sin envio email valido")
            << ""
            << R"({"emailCliente":"ana@mail.mx"})"
            << "" << QStringList()
            << kClienteEnOrden + QStringList{QStringLiteral(u"Email: ana@mail.mx (sin envío automático)")}
            << kEmpresaEnOrden;
        // The series is missing because both of its sources are blank. The payment form is blank
        // in both as well, yet that merely drops its line and adds no message.
        QTest::newRow("empresa sin configurar ni serie")
            << ""
            << ""
            << R"({"configurada":false,"serieFactura":" ","serieConfig":"","formaPagoSatDefault":"","formaConfig":" "})"
            << QStringList{QStringLiteral(
                               u"Facturación: configura API Key y Signing Secret en Datos de empresa"),
                           QStringLiteral(u"Facturación: falta serie de factura")}
            << kClienteEnOrden << QStringList();
        // Blank company values, whether empty or spaces, give way to the settings: B replaces A
        // and 04 replaces 03. The environment is printed as it comes.
        QTest::newRow("empresa toma serie y forma de su configuracion")
            << ""
            << ""
            << R"({"serieFactura":"","formaPagoSatDefault":"  ","ambiente":"produccion"})" << QStringList()
            << kClienteEnOrden
            << QStringList{QStringLiteral("API de timbrado lista (produccion)"), QStringLiteral("Serie: B"),
                           QStringLiteral(u"Forma pago SAT default: 04 — Tarjeta de crédito")};
        // One fault per area fixes the order document, customer, company. Each checklist loses
        // just the line that failed.
        QTest::newRow("orden de las categorias")
            << R"({"tipoDocumento":"COTIZACION"})"
            << R"({"rfcCliente":""})"
            << R"({"configurada":false})"
            << QStringList{QStringLiteral(
                               u"Documento: solo se facturan ventas (confirma la cotización antes)"),
                           QStringLiteral("Cliente: falta RFC"),
                           QStringLiteral(
                               u"Facturación: configura API Key y Signing Secret en Datos de empresa")}
            << sinLinea(kClienteEnOrden, 1) << sinLinea(kEmpresaEnOrden, 0);
    }
    // The lines are left at the default, one valid line, so the concepts add nothing to faltantes.
    // That is why the general list must equal the full list in these rows.
    void documentoClienteYEmpresa() {
        QFETCH(QString, documento);
        QFETCH(QString, cliente);
        QFETCH(QString, empresa);
        const ResultadoValidacionFactura r =
            VentaFacturacionValidacionService::validar(clienteValidacion(cliente), empresaValidacion(empresa),
                                                       lineasValidacion({}), documentoValidacion(documento));
        QTEST(r.faltantes, "faltantes");
        QTEST(r.checklistCliente, "checklistCliente");
        QTEST(r.checklistEmpresa, "checklistEmpresa");
        QCOMPARE(r.faltantesConceptosSat, QStringList());
        QCOMPARE(r.faltantesGenerales(), r.faltantes);
        // Must be false even in the rows with nothing missing: the answer is yes when SAT keys are
        // missing and nothing else is, not when the list is empty.
        QVERIFY(!r.soloFaltanConceptosSat());
    }

    void conceptos_data() {
        QTest::addColumn<QString>("lineas");
        QTest::addColumn<bool>("sinCliente");
        QTest::addColumn<QStringList>("faltantes");
        QTest::addColumn<QStringList>("conceptos");
        QTest::addColumn<QStringList>("faltantesConceptosSat");
        QTest::addColumn<bool>("soloFaltanConceptosSat");
        const QString cable = QStringLiteral(u"Artículo \"Cable\"");

        // No lines means one message for the whole document, with no row to show.
        QTest::newRow("sin renglones")
            << "[]" << false << QStringList{QStringLiteral(u"Artículos: el documento no tiene conceptos")}
            << QStringList() << QStringList() << false;
        // A price of 0 is allowed, keys are trimmed and capitalised, and the quantity keeps a
        // decimal, so 1 is printed as 1.0.
        QTest::newRow("renglon listo")
            << R"([{"base":{"claveProdServ":" 26121600 ","claveUnidad":"h87","cantidad":2.5,"precioUnitario":0}},
                  {"base":{"cantidad":1,"objetoImp":"04"}}])"
            << false << QStringList()
            << QStringList{cable +
                               QStringLiteral(
                                   u" | listo | 26121600 · H87 · 02 — Sí objeto de impuesto · cant 2.5 | "),
                           cable + QStringLiteral(u" | listo | 26121600 · H87 · 04 — Sí objeto, no causa "
                                                  u"impuesto · cant 1.0 | ")}
            << QStringList() << false;
        // Seven digits, a hyphen in the unit and object 05 are all rejected. The second line has
        // two problems, which give two messages but a single row joined by " / ". Both lines have
        // a detail id and nothing else is missing, so the final answer is true.
        QTest::newRow("solo claves de renglones guardados")
            << R"([{"base":{"claveProdServ":"2612160"}},
                  {"base":{"idVentaDetalle":2,"nombreArticulo":"Caja","claveUnidad":"H-87","objetoImp":"05"}}])"
            << false
            << QStringList{cable + QStringLiteral(": ") + kSinProdServ,
                           QStringLiteral(u"Artículo \"Caja\": ") + kSinUnidad,
                           QStringLiteral(u"Artículo \"Caja\": ") + kSinObjeto}
            << QStringList{cable + QStringLiteral(" | falta |  | ") + kSinProdServ +
                               QStringLiteral(" | solo SAT"),
                           QStringLiteral(u"Artículo \"Caja\" | falta |  | ") + kSinUnidad +
                               QStringLiteral(" / ") + kSinObjeto + QStringLiteral(" | solo SAT")}
            << QStringList{cable + QStringLiteral(": ") + kSinProdServ,
                           QStringLiteral(u"Artículo \"Caja\": ") + kSinUnidad,
                           QStringLiteral(u"Artículo \"Caja\": ") + kSinObjeto}
            << true;
        // This item has no "base", so it carries no detail id. Its row is still marked as lacking
        // just SAT data, but its message stays out of faltantesConceptosSat and the final answer
        // is false.
        QTest::newRow("renglones de cinta sin id de detalle")
            << R"([{"nombreArticulo":"Mensualidad","cantidad":1,"precioUnitario":300,"claveProdServ":""}])"
            << false << QStringList{QStringLiteral(u"Artículo \"Mensualidad\": ") + kSinProdServ}
            << QStringList{QStringLiteral(u"Artículo \"Mensualidad\" | falta |  | ") + kSinProdServ +
                           QStringLiteral(" | solo SAT")}
            << QStringList() << false;
        // The message is still listed as a SAT one, but the missing customer makes the final
        // answer false. Customer messages come before article messages.
        QTest::newRow("solo claves pero falta el cliente")
            << R"([{"base":{"claveProdServ":""}}])" << true
            << QStringList{QStringLiteral("Cliente: asigna un cliente al documento"),
                           cable + QStringLiteral(": ") + kSinProdServ}
            << QStringList{cable + QStringLiteral(" | falta |  | ") + kSinProdServ +
                           QStringLiteral(" | solo SAT")}
            << QStringList{cable + QStringLiteral(": ") + kSinProdServ} << false;
        // The label uses the name, then the trimmed SKU, then the position counted from 1 over all
        // lines, ready ones included: index 3 gives #4. That row mixes a missing SAT key with
        // other problems, so it is not "solo SAT" and its key message is left out of the SAT list.
        QTest::newRow("sin nombre ni SKU en la posicion 3")
            << R"([{"base":{}},{"base":{"sku":" AB-1 ","nombreArticulo":" "}},{"base":{}},
                  {"base":{"nombreArticulo":"","cantidad":0,"precioUnitario":-1,"claveProdServ":""}}])"
            << false
            << QStringList{QStringLiteral(u"Artículo SKU AB-1: Falta descripción del concepto"),
                           QStringLiteral(u"Artículo #4: Falta descripción del concepto"),
                           QStringLiteral(u"Artículo #4: Cantidad debe ser mayor a 0"),
                           QStringLiteral(u"Artículo #4: Precio unitario no puede ser negativo"),
                           QStringLiteral(u"Artículo #4: ") + kSinProdServ}
            << QStringList{cable +
                               QStringLiteral(
                                   u" | listo | 26121600 · H87 · 02 — Sí objeto de impuesto · cant 2.0 | "),
                           QStringLiteral(u"Artículo SKU AB-1 | falta |  | Falta descripción del concepto"),
                           cable +
                               QStringLiteral(
                                   u" | listo | 26121600 · H87 · 02 — Sí objeto de impuesto · cant 2.0 | "),
                           QStringLiteral(
                               u"Artículo #4 | falta |  | Falta descripción del concepto / Cantidad debe ser "
                               u"mayor a 0 / Precio unitario no puede ser negativo / ") +
                               kSinProdServ}
            << QStringList() << false;
        // 40 characters fit in the label and 41 are cut to 40 plus an ellipsis. The same shortened
        // label appears in the row and in the message.
        QTest::newRow("nombres de 40 y 41")
            << QStringLiteral(
                   R"([{"base":{"nombreArticulo":"%1"}},{"base":{"nombreArticulo":"%2","cantidad":-1}}])")
                   .arg(QString(40, u'a'), QString(41, u'b'))
            << false
            << QStringList{QStringLiteral(u"Artículo \"") + QString(40, u'b') +
                           QStringLiteral(u"…\": Cantidad debe ser mayor a 0")}
            << QStringList{QStringLiteral(u"Artículo \"") + QString(40, u'a') +
                               QStringLiteral(
                                   u"\" | listo | 26121600 · H87 · 02 — Sí objeto de impuesto · cant 2.0 | "),
                           QStringLiteral(u"Artículo \"") + QString(40, u'b') +
                               QStringLiteral(u"…\" | falta |  | Cantidad debe ser mayor a 0")}
            << QStringList() << false;
        // Two lines with the same name and problem produce identical messages, and both must
        // remain in the two lists, one per line.
        QTest::newRow("el mismo texto dos veces")
            << R"([{"base":{"claveProdServ":"x"}},{"base":{"idVentaDetalle":2,"claveProdServ":"x"}}])"
            << false
            << QStringList{cable + QStringLiteral(": ") + kSinProdServ,
                           cable + QStringLiteral(": ") + kSinProdServ}
            << QStringList{cable + QStringLiteral(" | falta |  | ") + kSinProdServ +
                               QStringLiteral(" | solo SAT"),
                           cable + QStringLiteral(" | falta |  | ") + kSinProdServ +
                               QStringLiteral(" | solo SAT")}
            << QStringList{cable + QStringLiteral(": ") + kSinProdServ,
                           cable + QStringLiteral(": ") + kSinProdServ}
            << true;
    }
    // Customer and company stay in order; the document changes just to lose its customer. Rows are
    // flattened with textoConcepto so that the whole table is compared as a list of texts.
    void conceptos() {
        QFETCH(QString, lineas);
        QFETCH(bool, sinCliente);
        const ResultadoValidacionFactura r = VentaFacturacionValidacionService::validar(
            clienteValidacion({}), empresaValidacion({}), lineasValidacion(lineas),
            documentoValidacion(sinCliente ? QStringLiteral(R"({"idCliente":null})") : QString()));
        QTEST(r.faltantes, "faltantes");
        QStringList conceptos;
        for (const ConceptoRevisionFactura& c : r.conceptos)
            conceptos << textoConcepto(c);
        QTEST(conceptos, "conceptos");
        QTEST(r.faltantesConceptosSat, "faltantesConceptosSat");
        QTEST(r.soloFaltanConceptosSat(), "soloFaltanConceptosSat");
        // The expected general list is worked out here by removing every message whose text is in
        // the SAT list, keeping the order of the rest. If the SAT list is empty, faltantes must
        // come back whole.
        QStringList generales = r.faltantes;
        generales.removeIf([&](const QString& f) { return r.faltantesConceptosSat.contains(f); });
        QCOMPARE(r.faltantesGenerales(), generales);
    }

    // Builds the result by hand, without validar, to test its two methods alone. The repeated
    // article message disappears both times although the SAT list holds it once.
    void faltantesGeneralesConservaElOrden() {
        ResultadoValidacionFactura r;
        r.faltantes = {"Cliente: a", "Artículo x: b", "Documento: c", "Artículo x: b"};
        r.faltantesConceptosSat = {"Artículo x: b"};
        QCOMPARE(r.faltantesGenerales(), (QStringList{"Cliente: a", "Documento: c"}));
        QVERIFY(!r.soloFaltanConceptosSat());
        // Now nothing but a SAT message is missing, yet the row has no detail id, so the answer is
        // still false. Setting the id to 3 is the single change needed to turn it true, which
        // shows that the rows count as well as the lists.
        r.faltantes = {"Artículo x: b"};
        ConceptoRevisionFactura sinDetalle;
        sinDetalle.soloFaltaSat = true;
        r.conceptos = {sinDetalle};
        QVERIFY(!r.soloFaltanConceptosSat());
        r.conceptos[0].linea.idVentaDetalle = 3;
        QVERIFY(r.soloFaltanConceptosSat());
    }

    // A chosen form takes the place of the default payment line, at position 2, under another
    // label and after trimming. A blank form returns the checklist unchanged.
    void checklistConFormaPago_data() {
        QTest::addColumn<QString>("forma");
        QTest::addColumn<QStringList>("lineas");
        QTest::newRow("04") << "04"
                            << QStringList{kEmpresaEnOrden.at(0), kEmpresaEnOrden.at(1),
                                           QStringLiteral(u"Forma de pago: 04 — Tarjeta de crédito")};
        QTest::newRow("99 con blancos")
            << " 99 "
            << QStringList{kEmpresaEnOrden.at(0), kEmpresaEnOrden.at(1),
                           QStringLiteral(u"Forma de pago: 99 — Por definir (crédito)")};
        QTest::newRow("en blanco") << "   " << kEmpresaEnOrden;
    }
    void checklistConFormaPago() {
        QFETCH(QString, forma);
        QTEST(VentaFacturacionValidacionService::checklistEmpresaConFormaPago(kEmpresaEnOrden, forma),
              "lineas");
    }

    // A postal code is a run of exactly five digits standing apart from letters and other digits.
    // The first one wins, and without any the result is empty.
    void lugarExpedicion_data() {
        QTest::addColumn<QString>("direccion");
        QTest::addColumn<QString>("cp");
        // The street number 123 comes first but is too short, so the search goes on to 06000.
        QTest::newRow("tras el numero de la calle") << "Calle Sur 123, Col. Centro, C.P. 06000, CDMX"
                                                    << "06000";
        QTest::newRow("pegado a letras") << "Av. Norte 45 CP06000"
                                         << "";
        // Five digits must not be carved out of a longer number.
        QTest::newRow("seis cifras") << "Bodega 123456"
                                     << "";
        // 12 is skipped for its length, and 45100 is taken before 44100.
        QTest::newRow("el primero suelto") << "Km 12, 45100 Zapopan, 44100"
                                           << "45100";
        QTest::newRow("vacia") << ""
                               << "";
    }
    // The address is the one field set, so the result cannot come from other company data.
    void lugarExpedicion() {
        Empresa e;
        QFETCH(QString, direccion);
        e.direccionEmpresa = direccion;
        QTEST(VentaFacturacionValidacionService::codigoPostalLugarExpedicion(e), "cp");
    }
};

NUVRA_PRUEBA(PruebaVentaFacturacionValidacion)
#include "prueba_venta_facturacion_validacion.moc"
