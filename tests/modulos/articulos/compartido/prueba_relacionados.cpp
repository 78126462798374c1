/*
 * Tests the related-products selector: its search, group names, adding with a relation, copying
 * relations to other articles, and thumbnails. Searches go through a callback that each test
 * supplies, whereas copies and photos use the fake backend. The selector is a child of the test
 * window, and dialogs are operated by callbacks armed before the coroutine that opens them is
 * awaited. Search timing is controlled by firing the selector's own timer by hand, and the replies
 * carry their own delays so that they can arrive out of order.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/dialogo_tarjeta.h"
#include "modulos/articulos/compartido/selector_productos_relacionados.h"
#include "services/api_articulo_service.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <qcoro/qcorotimer.h>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

ArticuloListaItem articuloRel(qint64 id, const QString& nombre, const QString& sku,
                              std::optional<qint64> depto = std::nullopt) {
    ArticuloListaItem a;
    a.idArticulo = id;
    a.nombre = nombre;
    a.sku = sku;
    a.idDepartamento = depto;
    return a;
}

// Una respuesta que llega después de `ms`.
QCoro::Task<QList<ArticuloListaItem>> respuestaTardia(int ms, QList<ArticuloListaItem> lista) {
    // The timer lives in the coroutine frame and so survives the suspension. It has to be running
    // before co_await, which would otherwise have no timeout to wait for. lista is taken by value
    // for the same reason: the caller's temporary is gone by the time the reply is returned.
    QTimer t;
    t.setSingleShot(true);
    t.setInterval(ms);
    t.start();
    co_await t;
    co_return lista;
}

// Reads the photo state that each row stores under UserRole + 2, such as "cargando", "imagen" or
// "fallo", in row order.
QStringList estadosFilas(const QListWidget* lista) {
    QStringList r;
    for (int i = 0; i < lista->count(); ++i)
        r << lista->item(i)->data(Qt::UserRole + 2).toString();
    return r;
}

// La espera del buscador se cumple a mano: la prueba no depende de lo que tarde el equipo.
void cumplirEspera(QTimer* t) {
    // An inactive timer means that no search was pending, so firing it would test nothing.
    QVERIFY(t->isActive());
    // Stopped first so that the real timeout cannot fire a second time later.
    t->stop();
    // QTimer's timeout is a private signal and cannot be emitted from outside, so it is invoked by
    // name. The direct connection runs it before this function returns.
    QMetaObject::invokeMethod(t, "timeout", Qt::DirectConnection);
}

} // namespace

class PruebaRelacionados : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QWidget> ventana_;

    // Each article stands for one case of the filter, with 9 as the current article, 4 already
    // selected and department 3. Searching "camara" drops 2 (department 5), 4 and 9, and leaves 1
    // and 3; article 3 stays because it has no department.
    EntradasProductosRelacionados base() {
        EntradasProductosRelacionados e;
        e.catalogo = {articuloRel(1, QStringLiteral("Cámara IP"), QStringLiteral("CAM-1"), 3),
                      articuloRel(2, QStringLiteral("Cámara bala"), QStringLiteral("CAM-2"), 5),
                      articuloRel(3, QStringLiteral("Cable camara"), QStringLiteral("CAB"), std::nullopt),
                      articuloRel(4, QStringLiteral("Cámara ya relacionada"), QStringLiteral("CAM-4"), 3),
                      articuloRel(9, QStringLiteral("Cámara propia"), QStringLiteral("CAM-9"), 3)};
        e.idArticuloActual = 9;
        e.idsSeleccionados = {4};
        e.idDepartamento = 3;
        return e;
    }
    static QList<qint64> ids(const QList<ArticuloListaItem>& l) {
        QList<qint64> r;
        for (const auto& a : l)
            r << a.idArticulo;
        return r;
    }

private Q_SLOTS:
    void init() {
        montarBackend();
        Registro::instancia().crear<ApiArticuloService>();
        ventana_ = std::make_unique<QWidget>();
        ventana_->resize(900, 700);
        ventana_->show();
    }
    void cleanup() {
        // Takes the selectors with it, as they are children of the window, while the backend they
        // may still be using exists.
        ventana_.reset();
        desmontarBackend();
    }

    // Covers the two guards against stale results: the delay before asking, and ignoring a reply
    // once a newer search has been made.
    void esperaYSoloCuentaLaBusquedaMasNueva() {
        auto e = base();
        QStringList pedidas;
        e.buscar = [&pedidas](QString texto) {
            // The text is recorded before the choice below, so size is 1 during the first call.
            // That call answers after 250 ms and the next ones after 5 ms, which makes the older
            // reply arrive last.
            pedidas << texto;
            // La primera búsqueda contesta tarde, cuando ya hay otra más nueva.
            return pedidas.size() == 1 ? respuestaTardia(250, {articuloRel(30, QStringLiteral("Vieja"), QStringLiteral("V"))})
                                       : respuestaTardia(5, {articuloRel(31, QStringLiteral("Cámaras nuevas"), QStringLiteral("N")),
                                                             articuloRel(9, QStringLiteral("Propia"), QStringLiteral("P"))});
        };
        // The window owns the selector, so the raw pointer stays valid until cleanup.
        auto* s = new SelectorProductosRelacionados(e, ventana_.get());
        // A single letter is below the minimum: no wait starts and nothing is listed.
        s->campoBusqueda()->setText(QStringLiteral("c"));
        QVERIFY(!s->temporizador()->isActive());
        QVERIFY(s->resultados().isEmpty());
        // Con dos letras: lo local al momento, sin acentos; ni el propio, ni los ya relacionados,
        // ni los de otro departamento (los que no tienen departamento sí).
        s->campoBusqueda()->setText(QStringLiteral("camara"));
        QCOMPARE(ids(s->resultados()), (QList<qint64>{1, 3}));
        QVERIFY(s->buscando());
        QVERIFY(s->temporizador()->isActive());
        QCOMPARE(s->temporizador()->interval(), 320);
        // Local matches are already on show, but the callback must not run until the delay has
        // passed.
        QVERIFY(pedidas.isEmpty());
        cumplirEspera(s->temporizador());
        QVERIFY(hastaQue([&] { return pedidas.size() == 1; }));
        // Cada letra vuelve a empezar la espera: solo el último texto se pide.
        s->campoBusqueda()->setText(QStringLiteral("camara "));
        // Each change restarts the same timer, so "camara " is replaced by "camaras" before it can
        // be asked for.
        s->campoBusqueda()->setText(QStringLiteral("camaras"));
        QCOMPARE(pedidas.size(), 1);
        cumplirEspera(s->temporizador());
        QVERIFY(hastaQue([&] { return !s->buscando(); }));
        // Longer than the 250 ms of the first reply, so that it has arrived by now and had its
        // chance to overwrite the newer one.
        QTest::qWait(300);
        QCOMPARE(pedidas, (QStringList{QStringLiteral("camara"), QStringLiteral("camaras")}));
        // Article 30 belongs to the late reply and is discarded. Article 9 came in the valid reply
        // but is the current article, so the exclusions apply to server results as well.
        QCOMPARE(ids(s->resultados()), QList<qint64>{31});
    }

    // Clearing must stop the timer as well as empty the list; otherwise the search would run after
    // the field had been cleared.
    void limpiarCancelaLaBusquedaPendiente() {
        auto e = base();
        int pedidas = 0;
        e.buscar = [&pedidas](QString) {
            ++pedidas;
            return respuestaTardia(1, {});
        };
        auto* s = new SelectorProductosRelacionados(e, ventana_.get());
        s->campoBusqueda()->setText(QStringLiteral("cab"));
        QVERIFY(s->temporizador()->isActive());
        s->findChild<QPushButton*>(QStringLiteral("limpiarRelacionados"))->click();
        QVERIFY(!s->temporizador()->isActive());
        QVERIFY(s->resultados().isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(pedidas, 0);
    }

    // Three cases for a group's name: no group, a group in the list, and an id that the list does
    // not contain, which falls back to the number.
    void gruposDeLosElegidos() {
        auto e = base();
        GrupoCompatibilidad g;
        g.idGrupoCompatibilidad = 2;
        g.nombreGrupoCompatibilidad = QStringLiteral("Fuentes");
        e.grupos = {g};
        auto* s = new SelectorProductosRelacionados(e, ventana_.get());
        QCOMPARE(s->nombreGrupo(std::nullopt), QStringLiteral(u"Sin relación"));
        QCOMPARE(s->nombreGrupo(2), QStringLiteral("Fuentes"));
        QCOMPARE(s->nombreGrupo(8), QStringLiteral(u"Relación 8"));
    }

    // Cancelling must call neither callback, while accepting the default option must call both,
    // the second with an empty group.
    void elegirConSinRelacionYCancelar() {
        auto e = base();
        GrupoCompatibilidad oculto;
        oculto.idGrupoCompatibilidad = 5;
        oculto.nombreGrupoCompatibilidad = QStringLiteral("Oculto");
        oculto.eliminado = QStringLiteral("S");
        GrupoCompatibilidad visible;
        visible.idGrupoCompatibilidad = 6;
        visible.nombreGrupoCompatibilidad = QStringLiteral("Accesorios");
        // Of the three groups, the one marked eliminado "S" and the one without an id must not be
        // offered. The combo is left with the no-relation entry and Accesorios.
        e.grupos = {oculto, GrupoCompatibilidad{}, visible};
        QList<qint64> agregados;
        QList<std::optional<qint64>> grupos;
        e.alAgregar = [&agregados](const ArticuloListaItem& a) { agregados << a.idArticulo; };
        e.alAsignarGrupo = [&grupos](const ArticuloListaItem&, std::optional<qint64> g) { grupos << g; };
        auto* s = new SelectorProductosRelacionados(e, ventana_.get());
        QStringList opciones;
        alAparecer<DialogoTarjeta>([&opciones](DialogoTarjeta* d) {
            auto* combo = d->findChild<QComboBox*>(QStringLiteral("pestanaRelacion"));
            for (int i = 0; i < combo->count(); ++i)
                opciones << combo->itemText(i);
            d->findChild<QPushButton*>(QStringLiteral("cancelarRelacion"))->click();
        });
        // Cancelled in the dialog: the article must not be added.
        esperar(s->seleccionarRelacionado(base().catalogo[0]));
        QVERIFY(agregados.isEmpty());
        QCOMPARE(opciones, (QStringList{QStringLiteral(u"Sin relación"), QStringLiteral("Accesorios")}));
        // Accepts without touching the combo, so the entry already selected is the one used.
        alAparecer<DialogoTarjeta>([](DialogoTarjeta* d) {
            d->findChild<QPushButton*>(QStringLiteral("agregarRelacion"))->click();
        });
        esperar(s->seleccionarRelacionado(base().catalogo[0]));
        QCOMPARE(agregados, QList<qint64>{1});
        // The assignment callback runs even with no relation chosen, and receives nullopt instead
        // of being skipped.
        QCOMPARE(grupos, (QList<std::optional<qint64>>{std::nullopt}));
    }

    // Copies the relations to articles 21, 22 and 23, where reading 22 fails. One failure must not
    // stop the others, and the notice has to count both outcomes.
    void copiaATresDestinosConUnFallo() {
        auto e = base();
        e.catalogo << articuloRel(21, QStringLiteral("Destino A"), QStringLiteral("A"))
                   << articuloRel(22, QStringLiteral("Destino B"), QStringLiteral("B"))
                   << articuloRel(23, QStringLiteral("Destino C"), QStringLiteral("C"));
        e.idsSeleccionados = {4, 1};
        // Article 4 carries group 2 here, while destination 23 already has it in group 7. This is
        // the conflict checked at the end.
        e.grupoPorRelacionado = {{4, 2}, {1, std::nullopt}};
        backend_->responder("GET", "/articulos/21/relacionados", 200, Json{{"relaciones", Json::array()}});
        // The current relations are read before writing, so this failure must leave 22 without a
        // PUT.
        backend_->responder("GET", "/articulos/22/relacionados", 500, Json{{"message", "caído"}});
        backend_->responder("GET", "/articulos/23/relacionados", 200,
                            Json{{"relaciones", Json::array({Json{{"idArticulo", 4}, {"idGrupoCompatibilidad", 7}}})}});
        for (int id : {21, 23})
            backend_->responder("PUT", QStringLiteral("/articulos/%1/relacionados").arg(id), 200,
                                Json{{"relaciones", Json::array()}});
        auto* s = new SelectorProductosRelacionados(e, ventana_.get());
        s->show();
        alAparecer<DialogoTarjeta>([](DialogoTarjeta* d) {
            auto* lista = d->findChild<QListWidget*>(QStringLiteral("destinosRelaciones"));
            // Se marcan en este orden: 23, 22, 21.
            for (qint64 id : {23, 22, 21})
                for (int i = 0; i < lista->count(); ++i)
                    if (lista->item(i)->data(Qt::UserRole).toLongLong() == id) {
                        Q_EMIT lista->itemClicked(lista->item(i));
                        break;
                    }
            auto* aceptar = d->findChild<QPushButton*>(QStringLiteral("aceptarCopiaRelaciones"));
            // The button counts the marked destinations, which confirms that all three clicks were
            // taken before the copy starts.
            QCOMPARE(aceptar->text(), QStringLiteral("Copiar (3)"));
            aceptar->click();
        });
        esperar(s->copiarRelaciones());
        QVERIFY(!s->copiando());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Copiados: 2. No se pudieron copiar: 1"));
        QStringList orden;
        // Keeps the writes in the order they arrived: 23 and then 21, as marked, with 22 missing
        // because its read failed.
        for (const auto& p : backend_->peticiones())
            if (p.metodo == QStringLiteral("PUT")) orden << p.ruta;
        QCOMPARE(orden, (QStringList{QStringLiteral("/articulos/23/relacionados"), QStringLiteral("/articulos/21/relacionados")}));
        // El destino que ya tenía el 4 conserva su grupo; el 1 se agrega.
        const Json c = backend_->peticiones("PUT", "/articulos/23/relacionados").first().json()["relaciones"];
        // The existing relations come first and are merged by article: 4 stays once with group 7,
        // not the 2 of the source, and 1 is appended. That makes two entries and not three.
        QCOMPARE(c.size(), size_t(2));
        QCOMPARE(c[0]["idArticulo"], Json(4));
        QCOMPARE(c[0]["idGrupoCompatibilidad"], Json(7));
        QCOMPARE(c[1]["idArticulo"], Json(1));
    }

    // Las fotos llegan del servidor falso: la buena se ve, la rota queda con su icono y no se
    // vuelve a pedir al rehacer la lista; los chips usan la misma foto como avatar.
    void miniaturasDeFilasYChips() {
        auto e = base();
        backend_->responder("GET", "/img/bien.png", RespuestaFalsa::png(RespuestaFalsa::pngLiso(QSize(40, 20), Qt::darkBlue)));
        backend_->responder("GET", "/img/rota.png", 404, Json{{"message", "no existe"}});
        // The spaces around the address must be trimmed before the request, or this photo would
        // not load.
        e.catalogo[0].imagenUrl = QStringLiteral("  ") + backend_->url("/img/bien.png") + QStringLiteral(" ");
        e.catalogo[2].imagenUrl = backend_->url("/img/rota.png");
        // Article 4 is already selected, so it shows as a chip and not as a row. It shares the
        // broken address with article 3, which is a row.
        e.catalogo[3].imagenUrl = backend_->url("/img/rota.png");
        auto* s = new SelectorProductosRelacionados(e, ventana_.get());
        s->show();
        auto* lista = s->findChild<QListWidget*>(QStringLiteral("resultadosRelacionados"));
        s->campoBusqueda()->setText(QStringLiteral("camara"));
        QCOMPARE(ids(s->resultados()), (QList<qint64>{1, 3}));
        // Checked before the event loop runs again, while neither download can have finished.
        QCOMPARE(estadosFilas(lista), (QStringList{QStringLiteral("cargando"), QStringLiteral("cargando")}));
        QVERIFY(hastaQue([&] { return estadosFilas(lista) == QStringList{QStringLiteral("imagen"), QStringLiteral("fallo")}; }));
        // The picture is 40 by 20, but the icon must fill the 48 by 48 square, so rows line up
        // whatever the photo's proportions.
        QCOMPARE(lista->item(0)->icon().actualSize(QSize(48, 48)), QSize(48, 48));
        auto* avatar = s->findChild<QLabel*>(QStringLiteral("avatarRelacionado4"));
        QVERIFY(avatar);
        QVERIFY(hastaQue([&] { return avatar->property("estadoFoto").toString() == QStringLiteral("fallo"); }));
        // Counted once both the row and the chip have failed; from here on the number must not
        // grow.
        const int pedidasRota = backend_->cuantas("GET", "/img/rota.png");
        // Changing the text and putting it back rebuilds the rows. Their states must be right at
        // once, without going through "cargando" again.
        s->campoBusqueda()->setText(QStringLiteral("ca"));
        s->campoBusqueda()->setText(QStringLiteral("camara"));
        QCOMPARE(estadosFilas(lista), (QStringList{QStringLiteral("imagen"), QStringLiteral("fallo")}));
        // Passing the same entries again refreshes the chips, which must also remember the
        // failure.
        s->actualizar(s->entradas());
        QCOMPARE(s->findChild<QLabel*>(QStringLiteral("avatarRelacionado4"))->property("estadoFoto").toString(),
                 QStringLiteral("fallo"));
        // Leaves time for a repeated request to reach the backend before the count is compared.
        QTest::qWait(50);
        QCOMPARE(backend_->cuantas("GET", "/img/rota.png"), pedidasRota);
        // Sin foto, la caja.
        auto sinFoto = base();
        // Article 2 has no image address, so its chip goes straight to "sinFoto", a different
        // state from a failed download.
        sinFoto.idsSeleccionados = {2};
        s->actualizar(sinFoto);
        QCOMPARE(s->findChild<QLabel*>(QStringLiteral("avatarRelacionado2"))->property("estadoFoto").toString(),
                 QStringLiteral("sinFoto"));
    }

    // En una ventana angosta la copia es una página que cubre la ventana, no una tarjeta.
    void copiaEnVentanaAngostaCubreLaVentana() {
        // Narrowed from the 900 set in init before the selector is created, so that the narrow
        // layout applies.
        ventana_->resize(420, 700);
        auto* s = new SelectorProductosRelacionados(base(), ventana_.get());
        s->show();
        QSize tam;
        // Starts as true so that the test fails if the callback never runs.
        bool tarjeta = true;
        QString titulo;
        alAparecer<PaginaModal>([&](PaginaModal* pagina) {
            tam = pagina->size();
            // Looks both inside the page and among the visible widgets, since a card could also be
            // opened on its own.
            tarjeta = pagina->findChild<DialogoTarjeta*>() != nullptr || primeroVisible<DialogoTarjeta>() != nullptr;
            QVERIFY(pagina->findChild<QListWidget*>(QStringLiteral("destinosRelaciones")));
            pagina->findChild<QPushButton*>(QStringLiteral("cancelarCopiaRelaciones"))->click();
        });
        esperar(s->copiarRelaciones());
        QCOMPARE(tam, ventana_->size());
        QVERIFY(!tarjeta);
        QVERIFY(!s->copiando());
        // Opening the page and cancelling must not send any request, not even to read the
        // destinations.
        QCOMPARE(backend_->cuantas(), 0);
    }
};

NUVRA_PRUEBA(PruebaRelacionados)
#include "prueba_relacionados.moc"
