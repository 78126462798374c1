/*
 * Creates labels, label groups and subgroups on the fly from short dialogs. Each creation asks for
 * a name, fills a model, derives an idempotency key from the name and its place, and sends the
 * request through a register of keys shared by the whole program. The directory variant first
 * loads groups and subgroups, flattens them into a list of destinations, lets the user pick one
 * and then hands over to the ordinary label creation. An empty optional covers cancelling, failure
 * and a creation that was only queued, so callers cannot tell these apart by the result; the
 * notice shown to the user is what differs.
 */
#include "modulos/articulos/etiqueta_rapida_helper.h"

#include "core/network/claves_en_duda.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/ventana_overlay.h"
#include "marco/resultado.h"
#include "modulos/articulos/catalogo_articulo_rapido_helper.h"
#include "modulos/articulos/dialogo_crear_etiqueta_rapida.h"
#include "services/api_grupo_etiqueta_service.h"
#include "services/api_sub_grupo_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>

namespace nuvra {

namespace {

bool idRapidoValido(const std::optional<qint64>& id) {
    return id && *id >= 1;
}

// Las claves de las altas rápidas cuyo envío quedó sin respuesta, para todo el programa: el
// mismo nombre en el mismo lugar, pedido otra vez, lleva la misma clave.
ClavesEnDuda& clavesEtiquetaRapida() {
    // A function-local static gives one register for all calls, built on first use. The keys have
    // to outlive the coroutine that sent the request, or a second attempt at the same name could
    // not find the earlier key.
    static ClavesEnDuda claves;
    return claves;
}

// A missing id becomes an empty string, so the separators around it keep each level in its
// position: department 3 without category but with subcategory 9 gives "3--9", which differs from
// "3-9-".
QString lugar(const std::optional<qint64>& id) {
    return id ? QString::number(*id) : QString();
}

} // namespace

// The last argument identifies the request by kind, place and name. A group "Color" in department
// 3 and category 7 gives "grupo|3-7-|Color"; the leading word keeps equal names of different kinds
// apart in the shared register.
QString idempotencyKeyGrupoEtiquetaRapida(const QString& nombre, const QString& donde) {
    return clavesEtiquetaRapida().clave(QStringLiteral("grupo-etiqueta"), nombre,
                                        QStringLiteral("grupo|") + donde + u'|' + nombre);
}

QString idempotencyKeySubGrupoRapido(const QString& nombre, const QString& donde) {
    return clavesEtiquetaRapida().clave(QStringLiteral("subgrupo"), nombre,
                                        QStringLiteral("subgrupo|") + donde + u'|' + nombre);
}

QString idempotencyKeyEtiquetaRapida(const QString& nombre, const QString& donde) {
    return clavesEtiquetaRapida().clave(QStringLiteral("etiqueta"), nombre,
                                        QStringLiteral("etiqueta|") + donde + u'|' + nombre);
}

// Both the group and the options are taken by value, because they are used again after the name
// dialog and the network request have suspended the coroutine. A group without a valid id ends the
// call before any dialog opens.
QCoro::Task<std::optional<Etiqueta>> solicitarYCrearEtiquetaRapida(ApiGrupoEtiquetaService& api,
                                                                   GrupoEtiqueta grupo,
                                                                   std::optional<qint64> idSubGrupo,
                                                                   OpcionesEtiquetaRapida opciones) {
    if (!idRapidoValido(grupo.idGrupoEtiqueta)) co_return std::nullopt;
    // Capturing by reference works because opciones lives in the coroutine frame, which lasts
    // until the last notice has been given.
    const auto avisar = [&opciones](const QString& titulo, const QString& mensaje) {
        if (opciones.avisar) {
            opciones.avisar(titulo, mensaje);
        } else {
            AppSnackbar::banner(titulo, mensaje);
        }
    };
    std::optional<QString> nombre;
    if (opciones.pedirNombre) {
        auto tarea = opciones.pedirNombre(grupo.nombreGrupo);
        nombre = co_await std::move(tarea);
    } else {
        auto tarea = mostrarDialogoCrearEtiquetaRapida(grupo.nombreGrupo, opciones.context);
        nombre = co_await std::move(tarea);
    }
    // A custom pedirNombre may return surrounding spaces or only spaces, so the name is trimmed
    // here before the blank test. The key and the model then both use the trimmed form.
    if (nombre) *nombre = nombre->trimmed();
    if (!nombre || nombre->isEmpty()) co_return std::nullopt;

    Etiqueta nueva;
    nueva.nombreEtiqueta = *nombre;
    nueva.idGrupoEtiqueta = *grupo.idGrupoEtiqueta;
    // A subgroup id below 1 is dropped and the label goes directly into the group. The key is
    // built from the filtered field, so an id of 0 and a missing id in group 4 both give the place
    // "4-".
    if (idRapidoValido(idSubGrupo)) nueva.idSubGrupo = idSubGrupo;
    nueva.eliminado = QStringLiteral("N");
    const QString clave =
        idempotencyKeyEtiquetaRapida(*nombre, lugar(grupo.idGrupoEtiqueta) + u'-' + lugar(nueva.idSubGrupo));
    // The same key goes to the register and to the request; using two different ones would break
    // the link between an unanswered attempt and its repetition.
    auto alta = clavesEtiquetaRapida().esperar(clave, api.crearEtiqueta(nueva, clave));
    auto creada = co_await intentar(alta);
    // Quedó en el equipo y se crea al volver la conexión: aún no hay etiqueta que poner.
    if (const auto* g = creada.guardado()) {
        avisar(QStringLiteral("Offline"), g->mensaje());
        co_return std::nullopt;
    }
    if (!creada) {
        // Reached only after the queued case has returned, so a creation kept on the device is not
        // reported to the user as an error.
        avisar(QStringLiteral("Error"),
               detalle::mensajeFalloCreacion(creada.fallo(), QStringLiteral("No se pudo crear la etiqueta")));
        co_return std::nullopt;
    }
    avisar(QStringLiteral("Listo"), QStringLiteral(u"Etiqueta «") + *nombre + QStringLiteral(u"» agregada"));
    co_return std::move(creada).valor();
}

QCoro::Task<std::optional<GrupoEtiqueta>>
solicitarYCrearGrupoEtiquetaRapida(ApiGrupoEtiquetaService& api, std::optional<qint64> idDepartamento,
                                   std::optional<qint64> idCategoriaArticulo,
                                   std::optional<qint64> idSubCategoriaArticulo, QWidget* context) {
    // The dialog already returns a trimmed, non-blank name, so an empty optional here means only
    // that it was closed or cancelled.
    const auto r = co_await mostrarDialogoCrearGrupoEtiquetaRapida(context);
    if (!r) co_return std::nullopt;
    GrupoEtiqueta g;
    g.nombreGrupo = r->nombre;
    g.idDepartamento = idDepartamento;
    g.idCategoriaArticulo = idCategoriaArticulo;
    g.idSubCategoriaArticulo = idSubCategoriaArticulo;
    g.orden = 0;
    // The flag travels as text: "S" when an article may carry several labels of the group, "N"
    // when it may carry one.
    g.permiteMultiples = r->permiteMultiples ? QStringLiteral("S") : QStringLiteral("N");
    g.eliminado = QStringLiteral("N");
    g.etiquetas.clear();
    // The lambda refers to locals of this coroutine. That holds because the task is awaited before
    // returning, which keeps the frame alive while the request runs.
    auto tarea = detalle::crearYAvisar<GrupoEtiqueta>(
        [&] {
            const QString clave = idempotencyKeyGrupoEtiquetaRapida(
                r->nombre, lugar(idDepartamento) + u'-' + lugar(idCategoriaArticulo) + u'-' +
                               lugar(idSubCategoriaArticulo));
            return clavesEtiquetaRapida().esperar(clave, api.crearGrupoEtiqueta(g, clave));
        },
        QStringLiteral(u"Grupo «") + r->nombre + QStringLiteral(u"» creado"),
        QStringLiteral("No se pudo crear el grupo de etiquetas"));
    co_return co_await std::move(tarea);
}

QCoro::Task<std::optional<SubGrupo>> solicitarYCrearSubGrupoRapido(ApiSubGrupoService& api, GrupoEtiqueta grupo,
                                                                   QWidget* context) {
    if (!idRapidoValido(grupo.idGrupoEtiqueta)) co_return std::nullopt;
    auto tarea = mostrarDialogoNombreRapido(
        QStringLiteral("Nombre del subgrupo"), QStringLiteral("Ej. MARCA, TIPO, MEMORIA"),
        QStringLiteral("Nuevo subgrupo en ") + grupo.nombreGrupo, CapitalizacionTexto::oraciones, context);
    const auto nombre = co_await std::move(tarea);
    if (!nombre) co_return std::nullopt;
    SubGrupo s;
    s.idGrupoEtiqueta = *grupo.idGrupoEtiqueta;
    s.nombreSubGrupo = *nombre;
    s.orden = 0;
    s.eliminado = QStringLiteral("N");
    // As with groups, the captured references depend on tarea2 being awaited inside this frame.
    // The place in the key is just the group id, so the same subgroup name in two groups gets two
    // different keys.
    auto tarea2 = detalle::crearYAvisar<SubGrupo>(
        [&] {
            const QString clave = idempotencyKeySubGrupoRapido(*nombre, lugar(grupo.idGrupoEtiqueta));
            return clavesEtiquetaRapida().esperar(clave, api.crearSubGrupo(s, clave));
        },
        QStringLiteral(u"Subgrupo «") + *nombre + QStringLiteral(u"» creado"),
        QStringLiteral("No se pudo crear el subgrupo"));
    co_return co_await std::move(tarea2);
}

// A blank department reads as "Globales", while blank category and subcategory names are skipped
// without leaving an empty step. A group "Color" with none of the three gives "Globales › Color".
// The selector also searches in this text.
QString DestinoEtiquetaRapida::ruta() const {
    QStringList partes;
    const QString depto = grupo.nombreDepartamento.value_or(QString()).trimmed();
    partes << (depto.isEmpty() ? QStringLiteral("Globales") : depto);
    for (const auto& parte : {grupo.nombreCategoriaArticulo, grupo.nombreSubCategoriaArticulo}) {
        const QString t = parte.value_or(QString()).trimmed();
        if (!t.isEmpty()) partes << t;
    }
    partes << grupo.nombreGrupo;
    if (subGrupo) partes << subGrupo->nombreSubGrupo;
    return partes.join(QStringLiteral(u" › "));
}

// Subgroups are matched to their group by id for each group in turn, so one whose group is not in
// the list yields no destination. Groups 1 and 2, with subgroup 8 in group 1, give three entries:
// 1, 1 with 8, and 2.
QList<DestinoEtiquetaRapida> destinosEtiquetaRapida(const QList<GrupoEtiqueta>& grupos,
                                                    const QList<SubGrupo>& subGrupos) {
    QList<DestinoEtiquetaRapida> destinos;
    for (const auto& g : grupos) {
        if (!idRapidoValido(g.idGrupoEtiqueta)) continue;
        destinos.push_back({g, std::nullopt});
        for (const auto& s : subGrupos)
            if (idRapidoValido(s.idSubGrupo) && s.idGrupoEtiqueta == *g.idGrupoEtiqueta) destinos.push_back({g, s});
    }
    return destinos;
}

QCoro::Task<std::optional<DestinoEtiquetaRapida>>
mostrarSelectorDestinoEtiquetaRapida(QList<DestinoEtiquetaRapida> destinos, QWidget* context) {
    QWidget* ventana = ventanaParaOverlay(context);
    if (!ventana) co_return std::nullopt;
    auto* d = new DialogoTarjeta(ventana, 640);
    d->setObjectName(QStringLiteral("selectorDestinoEtiqueta"));
    auto* titulo = new QLabel(QStringLiteral(u"¿Dónde guardar la etiqueta?"));
    titulo->setProperty("estiloTexto", QStringLiteral("titularPequeno"));
    titulo->setWordWrap(true);
    auto* buscar = new QLineEdit;
    buscar->setObjectName(QStringLiteral("buscarDirectorioEtiquetas"));
    buscar->setPlaceholderText(QStringLiteral("Buscar en todo el directorio"));
    buscar->addAction(QIcon::fromTheme(QStringLiteral("edit-find")), QLineEdit::LeadingPosition);
    auto* lista = new QListWidget;
    lista->setObjectName(QStringLiteral("destinosEtiqueta"));
    // Takes 65 % of the window height minus 140 pixels, with a floor of 160. An 800-pixel window
    // gives 520 - 140 = 380; a 400-pixel one would give 120 and so stays at 160.
    lista->setMinimumHeight(qMax(160, int(ventana->height() * 0.65) - 140));
    // The lambda keeps its own copy of the destinations because it stays connected to the search
    // field and runs again on each change of text.
    const auto llenar = [lista, destinos](const QString& texto) {
        lista->clear();
        // The filter ignores case and looks at the full path, so typing a department name keeps
        // all the groups and subgroups under it. A blank search shows everything.
        const QString q = texto.trimmed().toLower();
        for (int i = 0; i < destinos.size(); ++i) {
            const QString ruta = destinos[i].ruta();
            if (!q.isEmpty() && !ruta.toLower().contains(q)) continue;
            const bool enGrupo = !destinos[i].subGrupo;
            auto* item = new QListWidgetItem(
                QIcon::fromTheme(enGrupo ? QStringLiteral("folder") : QStringLiteral("view-list-tree")),
                ruta + QLatin1Char('\n') +
                    (enGrupo ? QStringLiteral("Directamente en el grupo") : QStringLiteral("Dentro del subgrupo")),
                lista);
            // Stores the position in the unfiltered list. The visible row would not do: after
            // filtering, the first row shown may be destination 7.
            item->setData(Qt::UserRole, i);
        }
    };
    llenar(QString());
    QObject::connect(buscar, &QLineEdit::textChanged, lista, llenar);
    QPointer<DialogoTarjeta> p(d);
    QObject::connect(lista, &QListWidget::itemClicked, lista, [p](QListWidgetItem* item) {
        if (p) p->cerrarCon(std::any(item->data(Qt::UserRole).toInt()));
    });
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"));
    cancelar->setObjectName(QStringLiteral("cancelarDirectorioEtiquetas"));
    cancelar->setAutoDefault(false);
    QObject::connect(cancelar, &QPushButton::clicked, d, [p] {
        // An empty std::any holds no int, so the cast after the wait finds no choice.
        if (p) p->cerrarCon(std::any());
    });
    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    pie->addWidget(cancelar);
    d->columna()->addWidget(titulo);
    d->columna()->addWidget(buscar);
    d->columna()->addSpacing(8);
    d->columna()->addWidget(lista, 1);
    d->columna()->addLayout(pie);
    // The focus request is deferred to the event loop, which runs once the coroutine has gone on
    // to open the dialog. Passing the field as context drops the call if the field is destroyed
    // first.
    QTimer::singleShot(0, buscar, [buscar] { buscar->setFocus(); });
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    if (const int* i = std::any_cast<int>(&r); i && *i >= 0 && *i < destinos.size()) co_return destinos[*i];
    co_return std::nullopt;
}

QCoro::Task<std::optional<Etiqueta>> solicitarYCrearEtiquetaEnDirectorioRapida(ApiGrupoEtiquetaService& api,
                                                                              ApiSubGrupoService& apiSubGrupos,
                                                                              QWidget* context) {
    // a mano: la corrutina es del cliente; la pantalla que la pide no es su dueño, puede faltar y
    // se mira además que siga a la vista.
    QPointer<QWidget> pantalla(context);
    // Las dos lecturas salen juntas y se esperan juntas.
    auto tareaGrupos = api.obtenerArbolGruposEtiquetas();
    auto tareaSubGrupos = apiSubGrupos.obtenerSubGrupos();
    // intentar turns a failure into a value that can be inspected, so the code below can check the
    // screen before deciding whether to show an error.
    auto grupos = co_await intentar(tareaGrupos);
    std::exception_ptr error = grupos.fallo();
    std::optional<QList<SubGrupo>> subGrupos;
    // The second result is looked at only when the first succeeded; otherwise the error of the
    // groups is the one reported. Past this block, error is set if either inspected read failed.
    if (grupos) {
        auto leidos = co_await intentar(tareaSubGrupos);
        error = leidos.fallo();
        subGrupos = std::move(leidos).comoOpcional();
    }
    // A null context means the caller gave no screen to watch. With one given, having been
    // destroyed or hidden during the load ends the operation silently, before any notice or
    // dialog. Testing context itself is what separates "no screen" from "screen gone", since the
    // guarded pointer is null in both cases.
    if (context && (!pantalla || !pantalla->isVisible())) co_return std::nullopt;
    if (error) {
        detalle::avisarCreacion(
            QStringLiteral("Error"),
            detalle::mensajeFalloCreacion(error, QStringLiteral("No se pudo cargar el directorio de etiquetas")));
        co_return std::nullopt;
    }
    // Dereferencing both results depends on the error return just above.
    const auto destinos = destinosEtiquetaRapida(*grupos, *subGrupos);
    if (destinos.isEmpty()) {
        detalle::avisarCreacion(QStringLiteral(u"Catálogo"), QStringLiteral("Primero crea un grupo de etiquetas"));
        co_return std::nullopt;
    }
    auto tarea = mostrarSelectorDestinoEtiquetaRapida(destinos, pantalla.data());
    const auto destino = co_await std::move(tarea);
    if (!destino) co_return std::nullopt;
    OpcionesEtiquetaRapida opciones;
    // The pointer is read again because the screen may have been destroyed while the selector was
    // open; data() then gives null instead of a dangling address, which context could be by now.
    opciones.context = pantalla.data();
    auto tarea2 = solicitarYCrearEtiquetaRapida(
        api, destino->grupo, destino->subGrupo ? destino->subGrupo->idSubGrupo : std::nullopt, opciones);
    co_return co_await std::move(tarea2);
}

} // namespace nuvra
