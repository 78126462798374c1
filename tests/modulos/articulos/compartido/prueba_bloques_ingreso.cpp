/*
 * Exercises the quick-create flows for departments, categories, subcategories, tag groups,
 * subgroups and tags. Each flow is a coroutine that opens a page, waits for a name, posts it to
 * the fake backend and reports through a notice. A test therefore queues the backend reply first,
 * then arms a callback that will fill in the page, and then awaits the flow. Afterwards it reads
 * the recorded request, the notice text or both. The clock is a fake one, because the idempotency
 * keys carry the time.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/dialogo_tarjeta.h"
#include "modulos/articulos/catalogo_articulo_rapido_helper.h"
#include "modulos/articulos/dialogo_crear_etiqueta_rapida.h"
#include "modulos/articulos/etiqueta_rapida_helper.h"
#include "services/api_categoria_articulo_service.h"
#include "services/api_departamento_service.h"
#include "services/api_grupo_etiqueta_service.h"
#include "services/api_sub_grupo_service.h"
#include "services/api_subcategoria_articulo_service.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

// Las creaciones al vuelo de la clasificación contra el servidor falso, con sus páginas de
// verdad sobre una ventana.
class PruebaCreacionRapida : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QWidget> ventana_;
    // Kept so that us() can rebuild the time part of a key from the same clock the code under test
    // reads.
    std::shared_ptr<RelojFalso> reloj_;

    // La próxima página de nombre recibe `nombre` y se envía.
    static void responderNombre(const QString& nombre, bool varias = true) {
        // Must be called before the flow starts, since the awaiting test cannot touch the page
        // itself. The captures are by value because the callback runs after this function has
        // returned.
        alAparecer<PaginaModal>([nombre, varias](PaginaModal* p) {
            p->findChild<QLineEdit*>(QStringLiteral("nombreCreacionRapida"))->setText(nombre);
            // The checkbox is looked up just when varias is false, so the pages for other kinds of
            // item need not have one.
            if (!varias) p->findChild<QCheckBox*>(QStringLiteral("variasPorGrupo"))->setChecked(false);
            p->findChild<QPushButton*>(QStringLiteral("crearCreacionRapida"))->click();
        });
    }
    QString us() const { return QString::number(reloj_->ahoraUs()); }

private Q_SLOTS:
    void init() {
        montarBackend();
        // With a real clock, the key sent in the request and the one computed later for the
        // comparison could carry different microseconds.
        reloj_ = instalarRelojFalso();
        auto& r = Registro::instancia();
        r.crear<ApiDepartamentoService>();
        r.crear<ApiCategoriaArticuloService>();
        r.crear<ApiSubCategoriaArticuloService>();
        r.crear<ApiGrupoEtiquetaService>();
        r.crear<ApiSubGrupoService>();
        ventana_ = std::make_unique<QWidget>();
        ventana_->resize(900, 700);
        ventana_->show();
    }
    void cleanup() {
        // The window goes first, so that widgets still open on it are destroyed while the clock
        // and the backend are in place.
        ventana_.reset();
        Reloj::reemplazar(nullptr);
        desmontarBackend();
    }

    // A name made of spaces must leave the page open with the coroutine still suspended; a valid
    // name then completes it with the outer spaces removed.
    void nombreEnBlancoNoCierra() {
        QPointer<PaginaModal> pagina;
        alAparecer<PaginaModal>([&pagina](PaginaModal* p) { pagina = p; });
        bool hecho = false;
        std::optional<QString> r;
        // The captures live in the closure object and not in the coroutine frame, so this named
        // local has to outlive the suspended coroutine. Calling a temporary lambda would leave r
        // and hecho dangling after the first suspension.
        auto tarea = [&]() -> QCoro::Task<> {
            auto tarea = mostrarDialogoNombreRapido(QStringLiteral("Nombre"), QString(),
                                                    QStringLiteral("Nueva categoria"),
                                                    CapitalizacionTexto::oraciones, ventana_.get());
            r = co_await std::move(tarea);
            hecho = true;
        };
        // Started without waiting: the test has to go on and operate the page while the coroutine
        // is suspended on it.
        tarea();
        QVERIFY(hastaQue([&] { return bool(pagina); }));
        auto* campo = pagina->findChild<QLineEdit*>(QStringLiteral("nombreCreacionRapida"));
        auto* crear = pagina->findChild<QPushButton*>(QStringLiteral("crearCreacionRapida"));
        campo->setText(QStringLiteral("   "));
        crear->click();
        // Enter tampoco envía.
        QTest::keyClick(campo, Qt::Key_Return);
        QCoreApplication::processEvents();
        // The flag and the visible page are both checked: the first shows that no result was
        // delivered, the second that the page did not close on its own.
        QVERIFY(!hecho);
        QVERIFY(pagina->isVisible());
        campo->setText(QStringLiteral("  Cámaras  "));
        crear->click();
        QVERIFY(hastaQue([&] { return hecho; }));
        QCOMPARE(r, std::optional<QString>(QStringLiteral("Cámaras")));
    }

    // Follows one creation from the typed name to the request body, the idempotency header, the
    // returned object and the notice.
    void departamentoConSuClave() {
        backend_->responder("POST", "/departamentos", 200, Json{{"idDepartamento", 5}, {"nombreDepartamento", "ferretería"}});
        responderNombre(QStringLiteral("  ferretería "));
        const auto creado = esperar(solicitarYCrearDepartamentoRapido(servicio<ApiDepartamentoService>(), ventana_.get()));
        QVERIFY(creado);
        QCOMPARE(creado->idDepartamento, std::optional<qint64>(5));
        const auto alta = backend_->peticiones("POST", "/departamentos").first();
        // The name was typed with outer spaces, and the body must carry it trimmed but with its
        // accent and lower case intact. Only the key uses the normalised form.
        QCOMPARE(alta.json()["nombreDepartamento"], Json("ferretería"));
        QCOMPARE(alta.json()["eliminado"], Json("N"));
        // La clave lleva el nombre en mayúsculas, sin acentos ni espacios, y la hora del reloj.
        QCOMPARE(idempotencyKeyDepartamentoRapido(QStringLiteral(" ferretería ")),
                 QStringLiteral("departamento-FERRETERIA-") + us());
        // The function and the header are compared with the same literal, which ties the key
        // actually sent to the one that the helper computes.
        QCOMPARE(alta.cabecera(QStringLiteral("Idempotency-Key")),
                 QStringLiteral("departamento-FERRETERIA-") + us());
        QCOMPARE(tituloDelAviso(), QStringLiteral("Listo"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"Departamento «ferretería» creado"));
    }

    // A department id of 0 counts as none chosen: the flow must end with an empty result and a
    // notice, without opening a page or posting.
    void categoriaSinDepartamentoNoAbre() {
        QPointer<PaginaModal> abierta;
        alAparecer<PaginaModal>([&abierta](PaginaModal* p) { abierta = p; }, 200);
        const auto r = esperar(solicitarYCrearCategoriaRapida(servicio<ApiCategoriaArticuloService>(), 0, ventana_.get()));
        QVERIFY(!r);
        // Gives a page that shows up late the chance to set abierta; checking right away could
        // pass too early.
        QTest::qWait(250);
        QVERIFY(!abierta);
        QCOMPARE(tituloDelAviso(), QStringLiteral("Departamento"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"Elige o crea un departamento antes de crear una categoría"));
        QVERIFY(backend_->peticiones("POST", "/categorias-articulo").isEmpty());
    }

    // Creates a category in department 3 and then a subcategory under category 12, checking that
    // the parent ids reach the request bodies.
    void categoriaYSubcategoria() {
        backend_->responder("POST", "/categorias-articulo", 200, Json{{"idCategoriaArticulo", 12}, {"idDepartamento", 3}});
        responderNombre(QStringLiteral("Cámaras"));
        QVERIFY(esperar(solicitarYCrearCategoriaRapida(servicio<ApiCategoriaArticuloService>(), 3, ventana_.get())));
        const auto cat = backend_->peticiones("POST", "/categorias-articulo").first();
        QCOMPARE(cat.json()["idDepartamento"], Json(3));
        QCOMPARE(cat.json()["orden"], Json(0));
        // Here the key joins the department id and the normalised name, so "Cámaras" in department
        // 3 gives categoria-3-CAMARAS- followed by the time.
        QCOMPARE(idempotencyKeyCategoriaRapida(3, QStringLiteral("Cámaras")),
                 QStringLiteral("categoria-3-CAMARAS-") + us());
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"Categoria «Cámaras» creada"));

        backend_->responder("POST", "/subcategorias-articulo", 200, Json{{"idSubCategoriaArticulo", 30}});
        responderNombre(QStringLiteral("Domo"));
        // The arguments are category 12 and then department 3. Swapping them would still compile,
        // and the two body checks below are what would catch it.
        QVERIFY(esperar(
            solicitarYCrearSubCategoriaRapida(servicio<ApiSubCategoriaArticuloService>(), 12, 3, ventana_.get())));
        const auto sub = backend_->peticiones("POST", "/subcategorias-articulo").first();
        QCOMPARE(sub.json()["idCategoriaArticulo"], Json(12));
        QCOMPARE(sub.json()["idDepartamento"], Json(3));
        QCOMPARE(sub.json()["nombreSubCategoria"], Json("Domo"));
        // La clave de la subcategoría no lleva el nombre.
        QCOMPARE(sub.cabecera(QStringLiteral("Idempotency-Key")), QStringLiteral("subcategoria-12-") + us());
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"Subcategoría «Domo» creada"));
    }

    // Unticking the checkbox must travel as permiteMultiples "N". The group is created for a
    // department alone, with no category or subcategory.
    void grupoConUnaPorGrupo() {
        backend_->responder("POST", "/grupos-etiquetas", 200, Json{{"idGrupoEtiqueta", 30}, {"nombreGrupo", "Marca"}});
        responderNombre(QStringLiteral(" Marca "), false);
        const auto g = esperar(solicitarYCrearGrupoEtiquetaRapida(servicio<ApiGrupoEtiquetaService>(), 3, std::nullopt,
                                                                  std::nullopt, ventana_.get()));
        QVERIFY(g);
        const auto alta = backend_->peticiones("POST", "/grupos-etiquetas").first().json();
        QCOMPARE(alta["nombreGrupo"], Json("Marca"));
        QCOMPARE(alta["permiteMultiples"], Json("N"));
        QCOMPARE(alta["idDepartamento"], Json(3));
        // An absent field and an explicit null are both accepted as no category.
        QVERIFY(!alta.contains("idCategoriaArticulo") || alta["idCategoriaArticulo"].is_null());
        QCOMPARE(alta["etiquetas"], Json::array());
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"Grupo «Marca» creado"));
    }

    // A 500 must give an empty result and an error notice, not an exception that escapes the flow.
    void falloDelServidorEnElAviso() {
        backend_->responder("POST", "/subgrupos", 500, Json{{"message", "sin espacio"}});
        responderNombre(QStringLiteral("IP"));
        GrupoEtiqueta g;
        g.idGrupoEtiqueta = 4;
        g.nombreGrupo = QStringLiteral("Marca");
        QVERIFY(!esperar(solicitarYCrearSubGrupoRapido(servicio<ApiSubGrupoService>(), g, ventana_.get())));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Error"));
        // The exact wording is left open; the check is that the notice says something other than
        // the generic sentence.
        QVERIFY(mensajeDelAviso() != QStringLiteral("No se pudo crear el subgrupo"));
    }

    // Without a group id there is nothing to attach a subgroup or a tag to, so both flows must
    // return empty before showing a page or sending a request.
    void sinIdDeGrupoNoHaceNada() {
        GrupoEtiqueta g;
        g.nombreGrupo = QStringLiteral("Sin id");
        QVERIFY(!esperar(solicitarYCrearSubGrupoRapido(servicio<ApiSubGrupoService>(), g, ventana_.get())));
        QVERIFY(!esperar(solicitarYCrearEtiquetaRapida(servicio<ApiGrupoEtiquetaService>(), g)));
        QVERIFY(!primeroVisible<PaginaModal>());
        QVERIFY(backend_->peticiones().isEmpty());
    }

    // Checks how groups and subgroups become a flat list of destinations. Each path is the group's
    // location, its name and, if there is one, the subgroup.
    void rutasDelDirectorio() {
        GrupoEtiqueta color;
        color.idGrupoEtiqueta = 1;
        color.nombreGrupo = QStringLiteral("Color");
        GrupoEtiqueta marca;
        marca.idGrupoEtiqueta = 2;
        marca.nombreGrupo = QStringLiteral("Marca");
        // Location parts are trimmed and blank ones skipped: " SEGURIDAD ", "Cámaras" and "  "
        // give SEGURIDAD › Cámaras. A group with no parts at all is listed under Globales.
        marca.nombreDepartamento = QStringLiteral(" SEGURIDAD ");
        marca.nombreCategoriaArticulo = QStringLiteral("Cámaras");
        marca.nombreSubCategoriaArticulo = QStringLiteral("  ");
        GrupoEtiqueta sinId;
        sinId.nombreGrupo = QStringLiteral("Perdido");
        SubGrupo mate;
        mate.idSubGrupo = 8;
        mate.idGrupoEtiqueta = 1;
        mate.nombreSubGrupo = QStringLiteral("Mate");
        SubGrupo huerfano;
        huerfano.idSubGrupo = 9;
        // No group in the list has id 77, so this subgroup must not produce a destination.
        huerfano.idGrupoEtiqueta = 77;
        QStringList rutas;
        // Three groups and two subgroups go in and three paths come out. sinId and huerfano drop
        // out, and Mate follows its parent Color even though it was passed after the orphan.
        for (const auto& d : destinosEtiquetaRapida({color, sinId, marca}, {huerfano, mate}))
            rutas << d.ruta();
        QCOMPARE(rutas, (QStringList{QStringLiteral(u"Globales › Color"), QStringLiteral(u"Globales › Color › Mate"),
                                     QStringLiteral(u"SEGURIDAD › Cámaras › Marca")}));
    }

    // The one group returned has no id, so it cannot be a destination; the flow must treat the
    // directory as empty and ask for a group first.
    void directorioSinGruposValidos() {
        backend_->responder("GET", "/grupos-etiquetas", 200, Json::array({Json{{"nombreGrupo", "Sin id"}}}));
        backend_->responder("GET", "/subgrupos", 200, Json::array());
        QVERIFY(!esperar(solicitarYCrearEtiquetaEnDirectorioRapida(servicio<ApiGrupoEtiquetaService>(),
                                                                   servicio<ApiSubGrupoService>(), ventana_.get())));
        QCOMPARE(tituloDelAviso(), QStringLiteral(u"Catálogo"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Primero crea un grupo de etiquetas"));
    }

    // Goes through two steps in one await: search and pick a destination in the card, then name
    // the tag in the page that follows.
    void directorioBuscaYCreaEnElSubgrupo() {
        backend_->responder("GET", "/grupos-etiquetas", 200,
                            Json::array({Json{{"idGrupoEtiqueta", 1}, {"nombreGrupo", "Color"}},
                                         Json{{"idGrupoEtiqueta", 2},
                                              {"nombreGrupo", "Marca"},
                                              {"nombreDepartamento", "SEGURIDAD"},
                                              {"nombreCategoriaArticulo", "Cámaras"}}}));
        backend_->responder("GET", "/subgrupos", 200,
                            Json::array({Json{{"idSubGrupo", 5}, {"idGrupoEtiqueta", 2}, {"nombreSubGrupo", "IP"}}}));
        backend_->responder("POST", "/etiquetas", 200, Json{{"idEtiqueta", 40}, {"idGrupoEtiqueta", 2}});
        QStringList vistas;
        QString tituloEtiqueta;
        // The locals are captured by reference, which holds because esperar below does not return
        // until the flow has ended.
        alAparecer<DialogoTarjeta>([&vistas, &tituloEtiqueta](DialogoTarjeta* d) {
            auto* buscar = d->findChild<QLineEdit*>(QStringLiteral("buscarDirectorioEtiquetas"));
            auto* lista = d->findChild<QListWidget*>(QStringLiteral("destinosEtiqueta"));
            // The list is read right after setText, so the filter must run synchronously. No path
            // contains "zzz", hence a count of 0.
            buscar->setText(QStringLiteral("zzz"));
            vistas << QString::number(lista->count());
            // Spaces and case are ignored by the search. Color is filtered out, while the subgroup
            // IP stays because its path includes Marca.
            buscar->setText(QStringLiteral(" MARCA "));
            for (int i = 0; i < lista->count(); ++i)
                vistas << lista->item(i)->text();
            // Armed inside the first callback and before the click, because the naming page opens
            // as a result of choosing a destination.
            alAparecer<PaginaModal>([&tituloEtiqueta](PaginaModal* p) {
                tituloEtiqueta = p->accessibleName();
                p->findChild<QLineEdit*>(QStringLiteral("nombreCreacionRapida"))->setText(QStringLiteral("Axis"));
                p->findChild<QPushButton*>(QStringLiteral("crearCreacionRapida"))->click();
            });
            // Row 0 is the group itself and row 1 its subgroup IP, so this choice should send
            // idSubGrupo 5 along with idGrupoEtiqueta 2.
            Q_EMIT lista->itemClicked(lista->item(1));
        });
        const auto creada = esperar(solicitarYCrearEtiquetaEnDirectorioRapida(
            servicio<ApiGrupoEtiquetaService>(), servicio<ApiSubGrupoService>(), ventana_.get()));
        QVERIFY(creada);
        QCOMPARE(vistas, (QStringList{QStringLiteral("0"),
                                      QStringLiteral(u"SEGURIDAD › Cámaras › Marca\nDirectamente en el grupo"),
                                      QStringLiteral(u"SEGURIDAD › Cámaras › Marca › IP\nDentro del subgrupo")}));
        // The title names the group even though the chosen destination is the subgroup.
        QCOMPARE(tituloEtiqueta, QStringLiteral("Nueva etiqueta en Marca"));
        const auto alta = backend_->peticiones("POST", "/etiquetas").first().json();
        QCOMPARE(alta["idGrupoEtiqueta"], Json(2));
        QCOMPARE(alta["idSubGrupo"], Json(5));
        QCOMPARE(alta["nombreEtiqueta"], Json("Axis"));
    }

    // A subgroup id of 0 means directly in the group, so the request must not carry 0 as an id:
    // the field is absent or null.
    void etiquetaConSubgrupoCeroVaAlGrupo() {
        backend_->responder("POST", "/etiquetas", 200, Json{{"idEtiqueta", 41}});
        responderNombre(QStringLiteral("Rojo"));
        GrupoEtiqueta g;
        g.idGrupoEtiqueta = 1;
        g.nombreGrupo = QStringLiteral("Color");
        OpcionesEtiquetaRapida o;
        o.context = ventana_.get();
        QVERIFY(esperar(solicitarYCrearEtiquetaRapida(servicio<ApiGrupoEtiquetaService>(), g, 0, o)));
        const auto alta = backend_->peticiones("POST", "/etiquetas").first().json();
        QVERIFY(!alta.contains("idSubGrupo") || alta["idSubGrupo"].is_null());
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"Etiqueta «Rojo» agregada"));
    }
};

NUVRA_PRUEBA(PruebaCreacionRapida)
#include "prueba_bloques_ingreso.moc"
