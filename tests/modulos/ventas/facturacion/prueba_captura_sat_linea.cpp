/*
 * Checks the dialog that captures the SAT keys of a line, links it to an article or gives it a
 * billing concept, against a fake backend. mostrar() opens the dialog at once and returns a task;
 * the test finds the dialog with abierta(), works its widgets and then awaits the task, which
 * yields the captured data or nothing if cancelled. The kind of line passed in (with article, with
 * a cinta movement or with neither) decides what the dialog offers. init() registers default
 * answers that a test can replace, and the recorded requests show what was sent and what was not.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "apoyo_facturacion.h"
#include "core/ui/ventana_prueba.h"
#include "marco/trabajo_comprometido.h"
#include "modulos/ventas/facturacion/captura_sat_linea_dialogo.h"
#include "services/api_articulo_service.h"
#include "services/api_cliente_service.h"
#include "services/api_ventas_service.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// The two ids choose the kind of line: an article, a cinta movement, or neither for a plain sale
// line. The name carries outer blanks so that a test can see them trimmed.
VentaLinea lineaCaptura(std::optional<qint64> idArticulo, std::optional<qint64> idCinta = std::nullopt) {
    VentaLinea l;
    l.idArticulo = idArticulo;
    l.idMovimientoCinta = idCinta;
    l.idVentaDetalle = 31;
    l.nombreArticulo = QStringLiteral("  Recarga 100  ");
    l.claveProdServ = QStringLiteral("81161700");
    l.claveUnidad = QStringLiteral("E48");
    l.objetoImp = QStringLiteral("02");
    return l;
}

// The keys differ from those of lineaCaptura() (43223300 and H87 against 81161700 and E48), so a
// test can tell whether the dialog shows those of the article or those of the line.
Json articuloJson(qint64 id, const char* nombre) {
    return Json{{"idArticulo", id},     {"nombre", nombre},  {"sku", "SKU-1"}, {"claveProdServ", "43223300"},
                {"claveUnidad", "H87"}, {"objetoImp", "02"}, {"stock", 5},     {"precioVenta", 120}};
}

// Built through fromJson(), the same form in which the fake search delivers its articles.
ArticuloListaItem articuloConStock() {
    return ArticuloListaItem::fromJson(articuloJson(9, "CABLE UTP"));
}

} // namespace

class PruebaCapturaSatLinea : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;

    // The pointer is only borrowed and is null when no such dialog is visible, hence the check
    // after each call. It must not be used once the dialog may have been destroyed.
    static CapturaSatLineaDialogo* abierta() { return visibleDeTipo<CapturaSatLineaDialogo>(); }
    static void tocar(QWidget& d, const char* nombre) {
        auto* b = d.findChild<QPushButton*>(QString::fromLatin1(nombre));
        QVERIFY2(b, nombre);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    static QLineEdit* campo(QWidget& d, const char* nombre) {
        return d.findChild<QLineEdit*>(QString::fromLatin1(nombre));
    }

private Q_SLOTS:
    void init() {
        montarBackend();
        servicio<ApiVentasService>();
        servicio<ApiArticuloService>();
        servicio<ApiClienteService>();
        // Default answers for the two routes that several tests reach without caring about the
        // content. Registering the same route again inside a test replaces them.
        backend_->responder(QStringLiteral("PATCH"), QStringLiteral("/cuentas-cxc/movimientos/12/concepto"), 200,
                            Json{{"cinta", Json::object()}});
        backend_->responder(QStringLiteral("GET"), QStringLiteral("/conceptos-facturables"), 200,
                            Json{{"conceptos", Json::array()}});
        ventana_ = abrirVentanaPrueba();
    }
    // The window goes first, so a dialog still open in it is gone before the backend is taken
    // down.
    void cleanup() {
        ventana_.reset();
        desmontarBackend();
    }

    void primeraVista_data() {
        QTest::addColumn<QString>("prodServ");
        QTest::addColumn<QString>("unidad");
        QTest::addColumn<QString>("objeto");
        QTest::addColumn<double>("sugerida");
        QTest::addColumn<QString>("prodServEsperada");
        QTest::addColumn<QString>("unidadEsperada");
        QTest::addColumn<QString>("objetoEsperado");
        QTest::addColumn<QString>("cantidad");
        // A blank unit falls back to ACT, while the valid "03" is kept. The quantity 1.0 is shown
        // without decimals.
        QTest::newRow("unidad en blanco") << "81161700"
                                          << "  "
                                          << "03" << 1.0 << "81161700"
                                          << "ACT"
                                          << "03"
                                          << "1";
        // The key is trimmed and the unit also put in capitals. Object "05" is not kept but
        // becomes "02", and 2.00004 is near enough to a whole number to be shown as 2.
        QTest::newRow("h87 con blancos") << " 81161700 "
                                         << " h87 "
                                         << "05" << 2.00004 << "81161700"
                                         << "H87"
                                         << "02"
                                         << "2";
        // Seven digits do not make a key, which needs eight, so the field starts empty rather than
        // with a wrong value. A blank object becomes "02", and a real fraction such as 2.5 is
        // shown as it is.
        QTest::newRow("siete cifras") << "8116170"
                                      << "E48"
                                      << "" << 2.5 << ""
                                      << "E48"
                                      << "02"
                                      << "2.5";
        // The rounding also works from below: 0.99999 is shown as 1.
        QTest::newRow("casi uno") << "81161700"
                                  << "E48"
                                  << "01" << 0.99999 << "81161700"
                                  << "E48"
                                  << "01"
                                  << "1";
    }
    void primeraVista() {
        QFETCH(QString, prodServ);
        QFETCH(QString, unidad);
        QFETCH(QString, objeto);
        QFETCH(double, sugerida);
        VentaLinea l = lineaCaptura(7);
        l.claveProdServ = prodServ;
        l.claveUnidad = unidad;
        l.objetoImp = objeto;
        // The task is kept and awaited later: the dialog is already on screen and needs the clicks
        // below before the task can end.
        auto tarea = CapturaSatLineaDialogo::mostrar(l, std::nullopt, sugerida, true, ventana_.get());
        auto* d = abierta();
        QVERIFY(d);
        QTEST(d->claveProdServ(), "prodServEsperada");
        QTEST(d->claveUnidad(), "unidadEsperada");
        QTEST(d->objetoImp(), "objetoEsperado");
        QTEST(campo(*d, "cantidad")->text(), "cantidad");
        // Un renglón con artículo no pide conceptos.
        QVERIFY(!d->muestraConceptos());
        QCOMPARE(d->findChild<QPushButton*>(QStringLiteral("guardar"))->text(),
                 QStringLiteral("Guardar claves"));
        tocar(*d, "guardar");
        // Only the seven-digit row gets here. The refused save leaves the dialog open, so it has
        // to be cancelled for the task to end, and a cancelled task yields nothing.
        if (d->claveProdServ().isEmpty()) {
            QCOMPARE(mensajeBannerFacturacion(), QStringLiteral(u"Elige una ClaveProdServ SAT (8 dígitos)"));
            tocar(*d, "cancelar");
            QVERIFY(!esperar(std::move(tarea)));
        } else {
            const auto r = esperar(std::move(tarea));
            QVERIFY(r);
            QFETCH(QString, prodServEsperada);
            QFETCH(QString, unidadEsperada);
            QFETCH(QString, objetoEsperado);
            // Only the three keys are filled in and the rest keeps its defaults: saving keys must
            // not also report a link, a quantity or a concept.
            CapturaSatLinea claves;
            claves.claveProdServ = prodServEsperada;
            claves.claveUnidad = unidadEsperada;
            claves.objetoImp = objetoEsperado;
            QVERIFY(*r == claves);
        }
        // Counted at the end, so it covers the opening and the saving: a line with an article
        // makes no concept request at any point.
        QCOMPARE(backend_->cuantas(QStringLiteral("GET"), QStringLiteral("/conceptos-facturables")), 0);
    }

    void sugerenciaEnRenglonDeVentaRecuerda() {
        // Replaces the empty list from init() with one suggestion.
        backend_->responder(QStringLiteral("GET"), QStringLiteral("/conceptos-facturables"), 200,
                            Json{{"conceptos", Json::array({Json{{"idConcepto", 14},
                                                                 {"descripcion", "Recarga telefónica"},
                                                                 {"claveProdServ", "81161700"},
                                                                 {"claveUnidad", "E48"},
                                                                 {"coincidencia", "alias"}}})}});
        auto tarea = CapturaSatLineaDialogo::mostrar(lineaCaptura(std::nullopt), std::nullopt, 1, false,
                                                     ventana_.get());
        auto* d = abierta();
        QVERIFY(d);
        // Nothing has been typed yet: the dialog asks for suggestions by itself on opening, and
        // that first request carries "texto". What the user types later travels as "q".
        QVERIFY(hastaQue([&] { return d->findChild<QPushButton*>(QStringLiteral("sugerenciaConcepto")); }));
        const auto peticion =
            backend_->peticiones(QStringLiteral("GET"), QStringLiteral("/conceptos-facturables"));
        QCOMPARE(peticion.size(), 1);
        QVERIFY(peticion.first().tieneParametro(QStringLiteral("texto")));
        // Cada cambio del texto vuelve a pedir, pasada la espera.
        campo(*d, "buscarConcepto")->setText(QStringLiteral("rec"));
        QVERIFY(hastaQue([&] {
            return backend_->cuantas(QStringLiteral("GET"), QStringLiteral("/conceptos-facturables")) == 2;
        }));
        QCOMPARE(backend_->peticiones(QStringLiteral("GET"), QStringLiteral("/conceptos-facturables"))
                     .last()
                     .parametro(QStringLiteral("q")),
                 QStringLiteral("rec"));
        // Awaited again because the second answer can redraw the suggestions, and the click needs
        // the button that is there now.
        QVERIFY(hastaQue([&] { return d->findChild<QPushButton*>(QStringLiteral("sugerenciaConcepto")); }));
        // Para un renglón de venta no se ofrece la casilla y queda marcada.
        QVERIFY(!d->findChild<QCheckBox*>(QStringLiteral("recordar"))->isVisibleTo(d));
        // One click on a suggestion is enough to finish the capture; there is no separate save.
        tocar(*d, "sugerenciaConcepto");
        const auto r = esperar(std::move(tarea));
        QVERIFY(r);
        // The result names the concept by its id and does not repeat its keys. The hidden box
        // still counts as ticked, so recordar is true.
        CapturaSatLinea esperado;
        esperado.idConcepto = 14;
        esperado.recordar = true;
        QVERIFY(*r == esperado);
    }

    void busquedaDeProductoConEspera() {
        // The 300 ms delay keeps the request in flight long enough for the field to change before
        // the answer arrives.
        backend_->responderCon(
            QStringLiteral("GET"), QStringLiteral("/articulos"), [](const PeticionRecibida& p) {
                Q_UNUSED(p);
                return RespuestaFalsa::json(200, Json::array({articuloJson(9, "CABLE UTP")})).conRetraso(300);
            });
        auto tarea = CapturaSatLineaDialogo::mostrar(lineaCaptura(std::nullopt, 12), std::nullopt, 1, true,
                                                     ventana_.get());
        auto* d = abierta();
        QVERIFY(d);
        auto* buscar = campo(*d, "buscarArticulo");
        buscar->setText(QStringLiteral("c"));
        // Waits a little longer than the dialog's own pause, so the zero requests are due to the
        // single letter being too short and not to the search still pending.
        QTest::qWait(CapturaSatLineaDialogo::kEsperaBusquedaMs + 100);
        QCOMPARE(backend_->cuantas(QStringLiteral("GET"), QStringLiteral("/articulos")), 0);

        // Two letters are enough to search.
        buscar->setText(QStringLiteral("ca"));
        QVERIFY(hastaQue(
            [&] { return backend_->cuantas(QStringLiteral("GET"), QStringLiteral("/articulos")) == 1; }));
        // La respuesta llega cuando el campo ya dice otra cosa: se tira.
        buscar->setText(QStringLiteral("c"));
        // Longer than the 300 ms delay, so the answer for "ca" has had time to arrive, and the
        // empty list shows that it was discarded.
        QTest::qWait(500);
        QVERIFY(d->resultados().isEmpty());

        // This time the field still says "cab" when the answer comes, so its one article is
        // listed.
        buscar->setText(QStringLiteral("cab"));
        QVERIFY(hastaQue([&] { return d->resultados().size() == 1; }));
        QCOMPARE(backend_->peticiones(QStringLiteral("GET"), QStringLiteral("/articulos"))
                     .last()
                     .parametro(QStringLiteral("q")),
                 QStringLiteral("cab"));
        tocar(*d, "cancelar");
        QVERIFY(!esperar(std::move(tarea)));
    }

    void ligarConCantidadFraccionaria() {
        auto tarea = CapturaSatLineaDialogo::mostrar(lineaCaptura(std::nullopt, 12), std::nullopt, 1, true,
                                                     ventana_.get());
        auto* d = abierta();
        QVERIFY(d);
        // Picks the article directly, without a search. From then on the dialog links a product:
        // the save button changes its text and the concepts are hidden.
        d->elegirArticulo(articuloConStock());
        QCOMPARE(d->findChild<QPushButton*>(QStringLiteral("guardar"))->text(),
                 QStringLiteral("Ligar producto"));
        QVERIFY(!d->muestraConceptos());
        // Reads as 1.5. Discounting stock starts ticked for this article and needs whole units, so
        // the save is refused and the dialog stays open.
        campo(*d, "cantidad")->setText(QStringLiteral("1,5"));
        tocar(*d, "guardar");
        QCOMPARE(mensajeBannerFacturacion(),
                 QStringLiteral("Para descontar inventario la cantidad debe ser entera"));
        QVERIFY(!d->estado()->terminado);
        // With no stock to discount the fraction is allowed, and the same 1.5 goes through.
        d->findChild<QCheckBox*>(QStringLiteral("descontarInventario"))->setChecked(false);
        tocar(*d, "guardar");
        const auto r = esperar(std::move(tarea));
        QVERIFY(r);
        CapturaSatLinea esperado;
        esperado.idArticulo = 9;
        esperado.cantidad = 1.5;
        esperado.descontarStock = false;
        // Las claves son las del artículo: no se mandan.
        QVERIFY(*r == esperado);
    }

    void articuloLigadoSeDesliga() {
        // The link already has a quantity of 3, which wins over the 5 suggested in the call below.
        const ArticuloLigadoSat ligado{QStringLiteral("CABLE UTP"), QStringLiteral("UTP-1"), 3.0, 3, {}};
        auto tarea = CapturaSatLineaDialogo::mostrar(lineaCaptura(9, 12), ligado, 5, true, ventana_.get());
        auto* d = abierta();
        QVERIFY(d);
        QCOMPARE(campo(*d, "cantidad")->text(), QStringLiteral("3"));
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("detalleArticuloLigado"))->text(),
                 QStringLiteral(u"SKU UTP-1 · Cant. 3 · −3 del inventario"));
        auto* desligar = d->findChild<QPushButton*>(QStringLiteral("desligar"));
        QCOMPARE(desligar->text(), QStringLiteral("Desligar y regresar al inventario"));
        // Unlinking ends the capture at once, and the result carries only that flag, without keys
        // or quantity.
        tocar(*d, "desligar");
        const auto r = esperar(std::move(tarea));
        QVERIFY(r);
        CapturaSatLinea esperado;
        esperado.desligar = true;
        QVERIFY(*r == esperado);
    }

    // When the chosen article has no unit, its type decides: E48 for a service, H87 for a product.
    void articuloSinUnidadDejaLaDeSuTipo_data() {
        QTest::addColumn<bool>("servicio");
        QTest::addColumn<QString>("unidad");
        QTest::newRow("servicio") << true << "E48";
        QTest::newRow("producto") << false << "H87";
    }
    void articuloSinUnidadDejaLaDeSuTipo() {
        QFETCH(bool, servicio);
        VentaLinea l = lineaCaptura(std::nullopt, 12);
        // With the keys of the line cleared the dialog starts at ACT, so the unit checked after
        // choosing the article can only come from that choice.
        l.claveUnidad.clear();
        l.claveProdServ.clear();
        auto tarea = CapturaSatLineaDialogo::mostrar(l, std::nullopt, 1, true, ventana_.get());
        auto* d = abierta();
        QVERIFY(d);
        QCOMPARE(d->claveUnidad(), QStringLiteral("ACT"));
        ArticuloListaItem a = articuloConStock();
        a.esServicio = servicio;
        // Blanks count as no unit. The "05" set next ends as "02", as it does when it comes from
        // the line, while the product key is taken from the article.
        a.claveUnidad = QStringLiteral("  ");
        a.objetoImp = QStringLiteral("05");
        d->elegirArticulo(a);
        QTEST(d->claveUnidad(), "unidad");
        QCOMPARE(d->claveProdServ(), QStringLiteral("43223300"));
        QCOMPARE(d->objetoImp(), QStringLiteral("02"));
        // Las claves ya no son las del artículo: la liga las manda; un servicio nunca descuenta.
        campo(*d, "cantidad")->setText(QStringLiteral("1,5"));
        tocar(*d, "guardar");
        // A product discounts stock, so 1.5 is refused and 2 has to be entered. The service is
        // accepted with 1.5 at the first click.
        if (!servicio) {
            QCOMPARE(mensajeBannerFacturacion(),
                     QStringLiteral("Para descontar inventario la cantidad debe ser entera"));
            campo(*d, "cantidad")->setText(QStringLiteral("2"));
            tocar(*d, "guardar");
        }
        const auto r = esperar(std::move(tarea));
        QVERIFY(r);
        QCOMPARE(r->descontarStock, !servicio);
        QTEST(r->claveUnidad, "unidad");
    }

    // Sin función de guardado (la venta aplica lo devuelto): cierra al aceptar y no manda nada.
    void sinGuardadoCierraAlAceptarSinMandar() {
        VentaLinea l = lineaCaptura(7);
        l.claveProdServ = QStringLiteral("81161700");
        l.claveUnidad = QStringLiteral("E48");
        l.objetoImp = QStringLiteral("02");
        auto tarea = CapturaSatLineaDialogo::mostrar(l, std::nullopt, 1, false, ventana_.get());
        auto* d = abierta();
        QVERIFY(d);
        // Taken before the click, so the closing can be checked without going through the dialog,
        // which may be gone by then.
        const auto estado = d->estado();
        tocar(*d, "guardar");
        // Checked right after the click, with no wait in between: the dialog does not depend on an
        // answer to close.
        QVERIFY(estado->terminado);
        const auto r = esperar(std::move(tarea));
        QVERIFY(r);
        QCOMPARE(r->claveProdServ, QStringLiteral("81161700"));
        QCOMPARE(r->claveUnidad, QStringLiteral("E48"));
        // Reading is allowed, but a POST or PATCH here would mean that the dialog had saved by
        // itself.
        for (const auto& p : backend_->peticiones())
            QCOMPARE(p.metodo, QStringLiteral("GET"));
    }

    void conceptoNuevoDeCinta() {
        // The server assigns id 41, which must come back in the result and go on to the
        // assignment.
        backend_->responder(QStringLiteral("POST"), QStringLiteral("/conceptos-facturables"), 200,
                            Json{{"concepto", Json{{"idConcepto", 41}, {"descripcion", "Recarga 100"}}}});
        auto tarea = CapturaSatLineaDialogo::mostrar(lineaCaptura(std::nullopt, 12), std::nullopt, 1, false,
                                                     ventana_.get());
        auto* d = abierta();
        QVERIFY(d);
        QCOMPARE(d->findChild<QPushButton*>(QStringLiteral("guardar"))->text(),
                 QStringLiteral("Guardar concepto"));
        // The proposed description is the name of the line without its outer blanks.
        QCOMPARE(campo(*d, "descripcionConcepto")->text(), QStringLiteral("Recarga 100"));
        // A description of blanks is refused and the dialog stays open, ready for the second
        // attempt.
        campo(*d, "descripcionConcepto")->setText(QStringLiteral("  "));
        tocar(*d, "guardar");
        QCOMPARE(mensajeBannerFacturacion(), QStringLiteral(u"Escribe la descripción del concepto"));
        campo(*d, "descripcionConcepto")->setText(QStringLiteral("Recarga 100"));
        tocar(*d, "guardar");
        const auto r = esperar(std::move(tarea));
        QVERIFY(r);
        QCOMPARE(r->idConcepto, std::optional<qint64>(41));
        QVERIFY(r->recordar);
        // La clave del concepto nuevo va en el cuerpo.
        const auto enviadas =
            backend_->peticiones(QStringLiteral("POST"), QStringLiteral("/conceptos-facturables"));
        // One request in all, so the refused blank description sent nothing.
        QCOMPARE(enviadas.size(), 1);
        QVERIFY(enviadas.first()
                    .cabecera(QStringLiteral("Idempotency-Key"))
                    .startsWith(QStringLiteral("concepto-facturable")));
        QCOMPARE(enviadas.first().json().value("claveProdServ", std::string()), std::string("81161700"));
        // Y queda asignado a su renglón en el mismo trabajo.
        const auto asignado = backend_->peticiones(QStringLiteral("PATCH"), QStringLiteral("/cuentas-cxc/movimientos/12/concepto"));
        QCOMPARE(asignado.size(), 1);
        QCOMPARE(asignado.first().json().value("idConcepto", qint64(0)), qint64(41));
    }

    // El concepto nuevo es de la sesión: con la captura cerrada mientras espera, el concepto se
    // crea una vez y queda asignado a su renglón; tras un 503, crearlo otra vez desde una captura
    // nueva lleva la misma clave y el servidor no hace otro.
    void conceptoNuevoSigueConLaCapturaCerrada_data() {
        QTest::addColumn<QString>("desenlace");
        QTest::newRow("contestado") << QStringLiteral("exito");
        QTest::newRow("503") << QStringLiteral("503");
    }
    void conceptoNuevoSigueConLaCapturaCerrada() {
        QFETCH(QString, desenlace);
        const bool exito = desenlace == u"exito";
        // The 150 ms delay leaves room to destroy the window while the request is still waiting
        // for its answer.
        backend_->responder(QStringLiteral("POST"), QStringLiteral("/conceptos-facturables"),
                            (exito ? RespuestaFalsa::json(200, Json{{"concepto", Json{{"idConcepto", 41}}}})
                                   : RespuestaFalsa::json(503, Json{{"mensaje", "en mantenimiento"}}))
                                .conRetraso(150));
        auto tarea = CapturaSatLineaDialogo::mostrar(lineaCaptura(std::nullopt, 12), std::nullopt, 1, false,
                                                     ventana_.get());
        auto* d = abierta();
        QVERIFY(d);
        tocar(*d, "guardar");
        // The window may go only after the request has reached the backend; before that there
        // would be no work under way to follow.
        QVERIFY(hastaQue([&] { return backend_->cuantas(QStringLiteral("POST"), QStringLiteral("/conceptos-facturables")) == 1; }));
        // La captura se va con su ventana (la pantalla que la abrió se cerró).
        ventana_.reset();
        // With no dialog left to ask, the count of committed work tells when it has ended, whether
        // well or badly.
        QVERIFY(hastaQue([] { return TrabajoComprometido::enCurso() == 0; }));
        const QString ruta = QStringLiteral("/cuentas-cxc/movimientos/12/concepto");
        // On success the assignment is sent even though the capture is closed. After a 503 there
        // is no concept id to assign, so there is no PATCH.
        QCOMPARE(backend_->cuantas(QStringLiteral("PATCH"), ruta), exito ? 1 : 0);
        if (exito) return;

        // The second half runs only for the 503 row: a new window, and a backend that now accepts
        // the concept.
        ventana_ = abrirVentanaPrueba();
        backend_->responder(QStringLiteral("POST"), QStringLiteral("/conceptos-facturables"), 200,
                            Json{{"concepto", Json{{"idConcepto", 41}}}});
        auto otra = CapturaSatLineaDialogo::mostrar(lineaCaptura(std::nullopt, 12), std::nullopt, 1, false,
                                                    ventana_.get());
        auto* d2 = abierta();
        QVERIFY(d2);
        tocar(*d2, "guardar");
        QVERIFY(esperar(std::move(otra)));
        const auto altas = backend_->peticiones(QStringLiteral("POST"), QStringLiteral("/conceptos-facturables"));
        // One request per capture, so the failed one was not repeated on its own between the two.
        QCOMPARE(altas.size(), 2);
        // The same line with the same data gives the same key in both captures, which lets the
        // server recognise the second request as a repeat of the first.
        QCOMPARE(altas.at(1).cabecera(QStringLiteral("Idempotency-Key")), altas.at(0).cabecera(QStringLiteral("Idempotency-Key")));
        // The total over both captures: only the one that obtained an id assigns it to the line.
        QCOMPARE(backend_->cuantas(QStringLiteral("PATCH"), ruta), 1);
    }
};

NUVRA_PRUEBA(PruebaCapturaSatLinea)

#include "prueba_captura_sat_linea.moc"
