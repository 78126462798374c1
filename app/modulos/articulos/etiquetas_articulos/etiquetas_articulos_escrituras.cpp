// Los diálogos del editor de etiquetas y las escrituras que hay detrás de ellos.
#include "core/formato/formato_cantidad.h"
#include "core/network/mensajes_error_http.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/ventana_overlay.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "modulos/articulos/compartido/grupo_etiqueta_util.h"
#include "modulos/articulos/etiquetas_articulos/dialogo_nodo_jerarquia.h"
#include "modulos/articulos/etiquetas_articulos/escritura_jerarquia.h"
#include "modulos/articulos/etiquetas_articulos/etiquetas_articulos_controller.h"
#include "services/api_categoria_articulo_service.h"
#include "services/api_departamento_service.h"
#include "services/api_grupo_etiqueta_service.h"
#include "services/api_sub_grupo_service.h"
#include "services/api_subcategoria_articulo_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <chrono>
#include <qcoro/qcorotimer.h>

namespace nuvra {

using namespace std::chrono_literals;
using namespace jerarquia;
using namespace Qt::StringLiterals;

// Describes one hide or permanent delete, from the question to the reload. The ocultar… and
// eliminar… methods fill it positionally and hand it to quitarNodo_, which asks, sends the request
// and reloads. Because accion, mensaje and exito are all QString, reordering the members could
// still compile in places while showing the wrong text, so the order here and in those brace lists
// must change together.
struct EtiquetasArticulosController::Quitar {
    // La clase del nodo: su nombre con su artículo (para el título y la falla) y las listas que
    // se recargan al quitarlo.
    struct Clase {
        // Bare noun in lower case, because titulo() and falla() place it in the middle of a
        // sentence.
        QString tipo;
        // Spanish article that agrees with tipo, used only by falla(): "la" with "etiqueta", "el"
        // with "grupo".
        QString articulo;
        QList<Lista> recargas;
        // El id cuenta solo si está puesto (si no, basta con que venga).
        bool pideIdPuesto = false;
    };
    // A label is shown inside its group, as grupo.etiquetas, so reloading the groups is what makes
    // it disappear. The factories below all include Lista::grupos for a similar reason: groups
    // hang from the other levels and carry their ids.
    static Clase etiqueta() { return {u"etiqueta"_s, u"la"_s, {Lista::grupos}}; }
    static Clase departamento() {
        // Removing a department affects the levels under it, so categories are reloaded along with
        // departments and groups. This is the one class that sets pideIdPuesto, which makes
        // valido() apply idPuesto instead of merely checking that an id is present.
        return {u"departamento"_s, u"el"_s, {Lista::departamentos, Lista::categorias, Lista::grupos}, true};
    }
    static Clase categoria() { return {u"categoria"_s, u"la"_s, {Lista::categorias, Lista::grupos}}; }
    static Clase subCategoria() {
        return {u"subcategoria"_s, u"la"_s, {Lista::subCategorias, Lista::grupos}};
    }
    static Clase grupo() { return {u"grupo"_s, u"el"_s, {Lista::grupos}}; }
    static Clase subGrupo() { return {u"subgrupo"_s, u"el"_s, {Lista::subGrupos, Lista::grupos}}; }

    // "Ocultar" o "Eliminar": el botón de confirmar y el principio del título.
    QString accion;
    Clase clase;
    // Repeated here although peticion has already captured it, because valido() must be able to
    // reject the operation before the request is built.
    std::optional<qint64> id;
    QString mensaje;
    // A function that creates the task, not the task itself. QCoro tasks start running as soon as
    // they are created, so storing a Task here would send the removal before the user had answered
    // the confirmation.
    std::function<QCoro::Task<>()> peticion;
    QString exito;

    // Gate for quitarNodo_. The request dereferences the optional id without checking it again, so
    // nothing may call peticion unless this has returned true.
    bool valido() const { return clase.pideIdPuesto ? idPuesto(id) : id.has_value(); }
    // With accion "Ocultar" and the class departamento() this gives "Ocultar departamento".
    QString titulo() const { return accion + u' ' + clase.tipo; }
    // With accion "Eliminar" and the class etiqueta() this gives "No se pudo eliminar la
    // etiqueta". The action is lowered because it now stands inside the sentence.
    QString falla() const {
        return u"No se pudo "_s + accion.toLower() + u' ' + clase.articulo + u' ' + clase.tipo;
    }
};

// Everything guardarNodo_ needs to finish a save once the form has been validated: the request,
// the texts and the lists to reload. It is filled with designated initializers, which C++ requires
// in declaration order, so moving a member here means moving it in the dialogs that build one.
// Members left out keep their defaults, such as sinId = false and an empty notice.
struct EtiquetasArticulosController::GuardarNodo {
    // Se edita un registro sin id: no se manda nada (con su aviso, si tiene).
    bool sinId = false;
    QString avisoSinId;
    // Deferred for the same reason as in Quitar: creating the task starts the request, and
    // guardarNodo_ must first register the write and check sinId.
    std::function<QCoro::Task<>()> peticion;
    QString exito;
    QList<Lista> recargas;
    QString falla;

    // La petición de guardar `nodo`: el cambio del que tiene `id`; sin id, el alta con la clave
    // de `tipoClave` que sale de `nombre` tal como se escribió.
    template <class Servicio, class T, class Cambio, class Alta>
    static std::function<QCoro::Task<>()> cambioOAlta(EtiquetasArticulosController* c, Servicio& api,
                                                      std::optional<qint64> id, T nodo, Cambio cambio,
                                                      QString tipoClave, QString nombre, Alta alta) {
        // The captures of a coroutine lambda live in the lambda object, not in the coroutine's
        // frame. The std::function must therefore outlive the task it returns; guardarNodo_
        // ensures it by holding its GuardarNodo by value while it waits. The node is captured as a
        // copy, so later changes to the caller's variable do not reach the request, while the
        // service is held by reference and must still exist when the request runs.
        return [c, &api, id, nodo, cambio, tipoClave, nombre, alta]() -> QCoro::Task<> {
            // The presence of the id alone decides between update and creation. A record being
            // edited that lacks its id would be created a second time, which is why callers stop
            // that case earlier, with an early return or with sinId.
            if (id) {
                auto tarea = (api.*cambio)(*id, nodo);
                co_await std::move(tarea);
            } else {
                // The key is asked for when the request runs, not when the dialog is built. The
                // same value goes to the service and to esperar, so both refer to the same
                // creation. It depends on the kind of node and the name, which keeps a group and a
                // label with the same name apart.
                const QString clave = c->clavesAlta_.clave(tipoClave, nombre);
                auto tarea = c->clavesAlta_.esperar(clave, (api.*alta)(nodo, clave));
                co_await std::move(tarea);
            }
        };
    }

    // Guardar un grupo o una etiqueta: al quedar se recargan los grupos.
    static GuardarNodo enGrupos(std::function<QCoro::Task<>()> peticion, QString exito, QString falla) {
        // sinId stays false here: guardarGrupo_ and guardarEtiqueta_ have already returned when
        // the edited record has no id.
        return {.peticion = std::move(peticion),
                .exito = std::move(exito),
                .recargas = {Lista::grupos},
                .falla = std::move(falla)};
    }
};

namespace {

// Turns an id that does not pass idPuesto into no id at all, so the saved object carries either a
// usable parent or none, never something in between.
std::optional<qint64> soloPuesto(std::optional<qint64> id) {
    return idPuesto(id) ? id : std::nullopt;
}

// Bridges the models that store a parent as a plain qint64 and the dialogs, which expect an
// optional. Values below 1 mean no parent: 0 becomes nullopt, 7 stays 7.
std::optional<qint64> comoId(qint64 id) {
    return id >= 1 ? std::optional<qint64>(id) : std::nullopt;
}

// Shared by the opciones… helpers below, which differ only in the member read as id and the member
// read as name. Both are passed as callables, so a new level needs two small lambdas and no new
// loop.
template <class T, class Id, class Nombre>
QList<OpcionComboJerarquia> opcionesDe(const QList<T>& lista, Id id, Nombre nombre) {
    QList<OpcionComboJerarquia> r;
    // Elements without an id are left out, since choosing one could not be told apart from
    // choosing nothing. The order of the source list is kept.
    for (const T& x : lista)
        if (const std::optional<qint64> i = id(x)) r.push_back({*i, nombre(x)});
    return r;
}

QList<OpcionComboJerarquia> opcionesDepartamentos(const QList<Departamento>& lista) {
    return opcionesDe(
        lista, [](const Departamento& d) { return d.idDepartamento; },
        [](const Departamento& d) { return d.nombreDepartamento; });
}

QList<OpcionComboJerarquia> opcionesCategorias(const QList<CategoriaArticulo>& lista) {
    return opcionesDe(
        lista, [](const CategoriaArticulo& c) { return c.idCategoriaArticulo; },
        [](const CategoriaArticulo& c) { return c.nombreCategoria; });
}

QList<OpcionComboJerarquia> opcionesSubCategorias(const QList<SubCategoriaArticulo>& lista) {
    return opcionesDe(
        lista, [](const SubCategoriaArticulo& s) { return s.idSubCategoriaArticulo; },
        [](const SubCategoriaArticulo& s) { return s.nombreSubCategoria; });
}

QList<OpcionComboJerarquia> opcionesGrupos(const QList<GrupoEtiqueta>& lista) {
    return opcionesDe(
        lista, [](const GrupoEtiqueta& g) { return g.idGrupoEtiqueta; },
        [](const GrupoEtiqueta& g) { return g.nombreGrupo; });
}

QList<OpcionComboJerarquia> opcionesSubGrupos(const QList<SubGrupo>& lista) {
    return opcionesDe(
        lista, [](const SubGrupo& s) { return s.idSubGrupo; },
        [](const SubGrupo& s) { return s.nombreSubGrupo; });
}

// Puts a row without id ahead of the real ones, so that "no parent" is something the user can
// pick. The list is taken by value, so the caller's list stays as it was. Combos where a parent is
// mandatory are filled without this row.
QList<OpcionComboJerarquia> conPrimera(const QString& texto, QList<OpcionComboJerarquia> resto) {
    resto.prepend({std::nullopt, texto});
    return resto;
}

// What the save button of the group dialog hands over inside a std::any. abrirDialogoGrupo must
// ask esperarValor for exactly this type, because any other type is read as if the dialog had been
// closed.
struct ValoresGrupo {
    QString nombre;
    // Raw text of the field; guardarGrupo_ turns it into a number and decides what to use when it
    // cannot.
    QString orden;
    bool varias = true;
    std::optional<qint64> idDepartamento;
    std::optional<qint64> idCategoria;
    std::optional<qint64> idSubCategoria;
};

// Counterpart of ValoresGrupo for the label dialog, with the same rule about asking for the exact
// type.
struct ValoresEtiqueta {
    QString nombre;
    // 0 stands for no group chosen, and comoId turns it back into an empty optional where one is
    // needed.
    qint64 idGrupo = 0;
    std::optional<qint64> idSubGrupo;
};

// El nombre recortado; vacío, nada (y el aviso de que `campo` es obligatorio).
std::optional<QString> nombreObligatorio(const QString& nombre, const QString& campo) {
    // "  Marca " is accepted as "Marca", while a name made only of spaces ends up empty and is
    // refused. Callers must use the returned value, since the text they passed in keeps its
    // spaces.
    const QString n = nombre.trimmed();
    if (!n.isEmpty()) return n;
    AppSnackbar::banner(kValidacion, campo + u" es obligatorio"_s);
    return std::nullopt;
}

// El botón de guardar de los diálogos: edita lo que ya existe o da de alta.
QString textoGuardar(bool editar) {
    return editar ? u"Actualizar"_s : u"Guardar"_s;
}

// Lo que se escribió en un diálogo de nodo: el nombre, el orden y los padres elegidos.
struct ValoresNodo {
    QString nombre;
    QString orden;
    // Holds the department for a category or a subcategory, and the group for a subgroup. The
    // department dialog leaves it empty.
    std::optional<qint64> padre;
    // Used only by the subcategory dialog, for the category; pedirNodoUnPadre leaves it empty.
    std::optional<qint64> segundoPadre;
};

// Abre el diálogo y espera el valor de su botón de guardar; nada si se cerró de otro modo.
template <class T> QCoro::Task<std::optional<T>> esperarValor(DialogoNodoJerarquia* dialogo) {
    // Closing the dialog in another way and saving both come back through this wait; the content
    // of the std::any tells them apart.
    const std::any r = co_await DialogoKit::abrirYEsperar(dialogo);
    // The pointer form of any_cast returns null when the std::any is empty or holds another type,
    // where the value form would throw. A button that returns the wrong type therefore looks like
    // a cancelled dialog, with no error to point at the mistake.
    if (const T* v = std::any_cast<T>(&r)) co_return *v;
    co_return std::nullopt;
}

// Un diálogo de nodo con un padre y su orden (categoría, subgrupo).
struct DialogoUnPadre {
    QString titulo;
    // Serves twice: as the object name of the text field and as the field named in the notice when
    // the name is empty.
    QString nombreObjeto;
    QString etiquetaNombre;
    QString pista;
    QString nombre;
    QString nombreCombo;
    QString etiquetaPadre;
    // Passed to the combo without a "none" row, because these nodes cannot be saved without a
    // parent.
    QList<OpcionComboJerarquia> padres;
    std::optional<qint64> padre;
    qint64 orden = 0;
    bool editar = false;
    // Notice shown when the dialog is saved without a valid parent, for example "Selecciona un
    // grupo".
    QString sinPadre;
};

// Lo escrito, ya comprobado en orden (el padre, luego el nombre, que pide el campo
// `nombreObjeto`) y con el nombre recortado; nada si se cerró sin guardar o una comprobación
// falló (y se avisó).
QCoro::Task<std::optional<ValoresNodo>> pedirNodoUnPadre(QWidget* ventana, DialogoUnPadre c) {
    // The description arrives by value and so lives in this coroutine's frame. That matters
    // because it is used again after the dialog has been answered, when the caller's temporaries
    // need not exist.
    auto* d = new DialogoNodoJerarquia(ventana, c.titulo);
    auto* nombre = d->agregarCampoTexto(c.nombreObjeto, c.etiquetaNombre, c.pista, c.nombre, true);
    auto* padre = d->agregarCombo(c.nombreCombo, c.etiquetaPadre);
    DialogoNodoJerarquia::llenarCombo(padre, c.padres, c.padre);
    auto* orden = d->agregarCampoTexto(u"ordenNodo"_s, u"Orden"_s, QString(), QString::number(c.orden));
    // An input method hint advises virtual keyboards but does not filter what is typed or pasted.
    // The text can still be something other than a number, so callers parse it and supply a
    // fallback.
    orden->setInputMethodHints(Qt::ImhDigitsOnly);
    // The lambda captures widget pointers and reads them when the button is pressed, so it returns
    // what is on screen at that moment. The values are copied into the std::any, and nothing after
    // the wait needs to touch the widgets.
    d->agregarBotones(textoGuardar(c.editar), [=] {
        return std::any(
            ValoresNodo{nombre->text(), orden->text(), DialogoNodoJerarquia::idElegido(padre), {}});
    });
    std::optional<ValoresNodo> v = co_await esperarValor<ValoresNodo>(d);
    if (!v) co_return std::nullopt;
    // The checks stop at the first failure, so a form with neither parent nor name shows only the
    // notice about the parent. By then the dialog has already given its answer, so a refusal ends
    // the operation without saving.
    if (!idPuesto(v->padre)) {
        AppSnackbar::banner(kValidacion, c.sinPadre);
        co_return std::nullopt;
    }
    const std::optional<QString> n = nombreObligatorio(v->nombre, c.nombreObjeto);
    if (!n) co_return std::nullopt;
    // Only the name is cleaned. The order goes back as typed, and the caller converts it.
    v->nombre = *n;
    co_return v;
}

} // namespace

// ---- Confirmación ----

QCoro::Task<bool> EtiquetasArticulosController::confirmarAccion(QString textoConfirmar, QString mensaje,
                                                                QString titulo) {
    // A QPointer becomes null when the widget is destroyed, which can happen while this coroutine
    // is suspended. A plain pointer would then dangle.
    QPointer<QWidget> contexto = contexto_();
    if (!contexto) co_return false;
    co_await QCoro::sleepFor(50ms);
    // The event loop runs during the pause, so the screen may have been closed meanwhile. The
    // context is tested again, and losing it counts as "no": quitarNodo_ then sends nothing.
    if (!contexto || !contextoMontado(contexto)) co_return false;
    ConfirmacionDialogo::Opciones opciones;
    opciones.context = contexto;
    auto tarea = ConfirmacionDialogo::mostrar(mensaje, textoConfirmar, titulo, opciones);
    co_return co_await std::move(tarea);
}

// ---- Grupo ----

QCoro::Task<> EtiquetasArticulosController::abrirDialogoGrupo(
    std::optional<GrupoEtiqueta> grupoExistente, std::optional<qint64> idDepartamentoInicial,
    std::optional<qint64> idCategoriaArticuloInicial, std::optional<qint64> idSubCategoriaArticuloInicial) {
    // The slots and the loading coroutine below outlive the statement that creates them, so they
    // reach the controller through a pointer that turns null if it is destroyed.
    QPointer<EtiquetasArticulosController> yo(this);
    struct Estado {
        std::optional<qint64> departamento, categoria, subCategoria;
        QList<CategoriaArticulo> categorias;
        QList<SubCategoriaArticulo> subCategorias;
    };
    // The slots, the loading coroutine and the save button all work on this one object. Each holds
    // its own shared pointer, so the state lives until the last of them ends, even if the dialog
    // closes with a load still in progress.
    auto estado = std::make_shared<Estado>();
    // When editing, the three parents come from the group and the initial ids are ignored. A group
    // without a category therefore opens without one, even if the caller passed a suggestion.
    estado->departamento = grupoExistente ? grupoExistente->idDepartamento : idDepartamentoInicial;
    estado->categoria = grupoExistente ? grupoExistente->idCategoriaArticulo : idCategoriaArticuloInicial;
    estado->subCategoria =
        grupoExistente ? grupoExistente->idSubCategoriaArticulo : idSubCategoriaArticuloInicial;
    // Una copia propia del diálogo: las categorías del árbol no se tocan.
    if (idPuesto(estado->departamento)) estado->categorias = co_await cargarCategorias(estado->departamento);
    // This call returns at once, with no wait, unlike the load of categories above. The
    // subcategory level can therefore be filled before the dialog is shown.
    if (idPuesto(estado->categoria)) estado->subCategorias = subCategoriasDeCategoria(estado->categoria);
    // The window is looked up after the wait, not before it, because the screen may have changed
    // while the categories were loading. Without a window the operation ends silently.
    QWidget* ventana = ventanaParaOverlay(contexto_());
    if (!ventana) co_return;

    auto* d = new DialogoNodoJerarquia(ventana, grupoExistente ? QStringLiteral("Editar grupo")
                                                               : QStringLiteral("Nuevo grupo de etiquetas"));
    auto* nombre = d->agregarCampoTexto(QStringLiteral("nombreGrupo"), QStringLiteral("Nombre del grupo"),
                                        QStringLiteral("Ej. Marca"),
                                        grupoExistente ? grupoExistente->nombreGrupo : QString(), true);
    auto* comboDepto =
        d->agregarCombo(QStringLiteral("comboDepartamento"), QStringLiteral("Departamento"),
                        QStringLiteral(u"Vacío = visible en todos; o elige uno (ej. SEGURIDAD)"));
    auto* comboCat =
        d->agregarCombo(QStringLiteral("comboCategoria"), QStringLiteral("Categoria (opcional)"),
                        QStringLiteral(u"Vacío = globales de categorías (sin categoría concreta)"));
    auto* comboSub =
        d->agregarCombo(QStringLiteral("comboSubCategoria"), QStringLiteral("SubCategoria (opcional)"),
                        QStringLiteral(u"Vacío = Globales de subcategorías dentro de la categoria"));
    auto* orden = d->agregarCampoTexto(QStringLiteral("ordenGrupo"), QStringLiteral("Orden en filtros"),
                                       QString(), QString::number(grupoExistente ? grupoExistente->orden : 0),
                                       false, QStringLiteral(u"Menor número = aparece primero"));
    orden->setInputMethodHints(Qt::ImhDigitsOnly);
    auto* varias = d->agregarInterruptor(
        QStringLiteral("variasEtiquetas"), QStringLiteral(u"¿Se pueden seleccionar varias?"),
        QStringLiteral(
            u"Apagado: solo una por grupo o subgrupo (ej. una marca). Encendido: varias a la vez en el "
            u"mismo grupo."),
        grupoExistente ? grupoExistente->permiteVariasEtiquetas() : true);

    DialogoNodoJerarquia::llenarCombo(
        comboDepto,
        conPrimera(QStringLiteral("Todos los departamentos"), opcionesDepartamentos(departamentos.value())),
        estado->departamento);
    // Connecting with the dialog as context drops the slots when it is destroyed, but does not
    // stop a coroutine that a slot has already started. That coroutine uses this pointer to learn
    // whether the dialog still exists.
    QPointer<DialogoNodoJerarquia> vivo(d);
    // Redraws both dependent combos from the shared state, so the slots change the state first and
    // then call this. A combo is shown only when its parent is set and there is something to
    // choose: a department with no categories hides the category combo instead of offering just
    // the global row.
    const auto refrescar = [estado, comboCat, comboSub] {
        DialogoNodoJerarquia::llenarCombo(
            comboCat,
            conPrimera(QStringLiteral(u"Globales de categorías"), opcionesCategorias(estado->categorias)),
            estado->categoria);
        DialogoNodoJerarquia::mostrarCombo(comboCat,
                                           idPuesto(estado->departamento) && !estado->categorias.isEmpty());
        DialogoNodoJerarquia::llenarCombo(comboSub,
                                          conPrimera(QStringLiteral(u"Globales de subcategorías"),
                                                     opcionesSubCategorias(estado->subCategorias)),
                                          estado->subCategoria);
        DialogoNodoJerarquia::mostrarCombo(comboSub,
                                           idPuesto(estado->categoria) && !estado->subCategorias.isEmpty());
    };
    // The first fill happens before the slots are connected. If they were connected earlier, an
    // index change caused by filling could run them and erase the category and subcategory that an
    // edited group brings with it.
    refrescar();
    connect(comboDepto, &QComboBox::currentIndexChanged, d, [=] {
        estado->departamento = DialogoNodoJerarquia::idElegido(comboDepto);
        // A category belongs to a department and a subcategory to a category, so changing the top
        // level invalidates both choices below. Keeping them could save a group under parents that
        // do not match.
        estado->categoria.reset();
        estado->subCategoria.reset();
        // The row for all departments has no id, so there is nothing to ask for: both lists are
        // emptied and the lower combos hide.
        if (!estado->departamento) {
            estado->categorias.clear();
            estado->subCategorias.clear();
            refrescar();
            return;
        }
        refrescar();
        // Fixes the department this load is for, since the shared state may change before the
        // answer arrives. If the user picks 3 and then 5, the answer for 3 finds 5 in the state
        // and is dropped, whatever order the answers arrive in.
        const std::optional<qint64> pedido = estado->departamento;
        // a mano: el estado del diálogo es local a esta función; la lectura mira que el diálogo
        // siga abierto antes de llenarlo.
        auto leer = [](QPointer<EtiquetasArticulosController> c, QPointer<DialogoNodoJerarquia> v,
                       std::shared_ptr<Estado> e, std::optional<qint64> pedido,
                       std::function<void()> refrescar) -> QCoro::Task<> {
            if (!c) co_return;
            // From here on both the dialog and the selection may have changed, so the two checks
            // below come before any write to the state or the widgets.
            QList<CategoriaArticulo> lista = co_await c->cargarCategorias(pedido);
            // Una respuesta de un departamento que ya no está elegido no pisa la del nuevo.
            if (!v || e->departamento != pedido) co_return;
            e->categorias = std::move(lista);
            e->subCategorias.clear();
            // This uses plain widget pointers. They are still valid because the dialog was checked
            // after the wait and nothing suspends in between; a new wait placed before this call
            // would need another check.
            refrescar();
        };
        // The slot does not wait for the load. What the reader needs travels as parameters, which
        // are copied into the coroutine's frame; captures would stay in the local lambda, which
        // ends with this slot while the load is still running.
        lanzar(leer(yo, vivo, estado, pedido, refrescar), QStringLiteral("EtiquetasArticulosController"));
    });
    connect(comboCat, &QComboBox::currentIndexChanged, d, [=] {
        estado->categoria = DialogoNodoJerarquia::idElegido(comboCat);
        estado->subCategoria.reset();
        // Without a chosen category, or with the controller gone, the list is left empty and
        // refrescar hides the subcategory combo.
        estado->subCategorias = estado->categoria && yo ? yo->subCategoriasDeCategoria(estado->categoria)
                                                        : QList<SubCategoriaArticulo>();
        // This also refills the category combo. The new choice was stored in the state beforehand,
        // so it is the one passed as selected.
        refrescar();
    });
    connect(comboSub, &QComboBox::currentIndexChanged, d,
            [=] { estado->subCategoria = DialogoNodoJerarquia::idElegido(comboSub); });
    // The parents are taken from the shared state, not from the combos, so a combo that is hidden
    // contributes what the slots last decided.
    d->agregarBotones(textoGuardar(grupoExistente.has_value()), [=] {
        return std::any(ValoresGrupo{nombre->text(), orden->text(), varias->isChecked(), estado->departamento,
                                     estado->categoria, estado->subCategoria});
    });

    const std::optional<ValoresGrupo> v = co_await esperarValor<ValoresGrupo>(d);
    if (!v) co_return;
    // Both branches go through the same methods that a form outside this dialog would call, so the
    // checks are made in guardarGrupo_ and are not repeated here.
    if (grupoExistente) {
        // The whole existing group is passed along because guardarGrupo_ starts from it and
        // replaces only what the form edits.
        auto tarea = actualizarGrupoDesdeFormulario(*grupoExistente, v->idCategoria, v->idDepartamento,
                                                    v->idSubCategoria, v->nombre, v->orden, v->varias);
        co_await std::move(tarea);
    } else {
        auto tarea2 = crearGrupoDesdeFormulario(v->idCategoria, v->idDepartamento, v->idSubCategoria,
                                                v->nombre, v->orden, v->varias);
        co_await std::move(tarea2);
    }
}

QCoro::Task<> EtiquetasArticulosController::crearGrupoDesdeFormulario(std::optional<qint64> idCategoria,
                                                                      std::optional<qint64> idDepartamento,
                                                                      std::optional<qint64> idSubCategoria,
                                                                      QString nombre, QString orden,
                                                                      bool varias) {
    // Not a coroutine itself: it returns the task of guardarGrupo_. The strings are moved into
    // parameters taken by value, so they stay alive in that task's frame. The nullopt is what
    // selects creation.
    return guardarGrupo_(std::nullopt, idCategoria, idDepartamento, idSubCategoria, std::move(nombre),
                         std::move(orden), varias);
}

QCoro::Task<> EtiquetasArticulosController::actualizarGrupoDesdeFormulario(
    GrupoEtiqueta grupo, std::optional<qint64> idCategoria, std::optional<qint64> idDepartamento,
    std::optional<qint64> idSubCategoria, QString nombre, QString orden, bool varias) {
    // Passing the group turns the optional on, which selects the update path in guardarGrupo_.
    return guardarGrupo_(std::move(grupo), idCategoria, idDepartamento, idSubCategoria, std::move(nombre),
                         std::move(orden), varias);
}

QCoro::Task<> EtiquetasArticulosController::guardarGrupo_(std::optional<GrupoEtiqueta> existente,
                                                          std::optional<qint64> idCategoria,
                                                          std::optional<qint64> idDepartamento,
                                                          std::optional<qint64> idSubCategoria,
                                                          QString nombre, QString orden, bool varias) {
    // Without this, an edited group that lacks an id would reach cambioOAlta with an empty id and
    // be created as a new one. It ends with no notice.
    if (existente && !existente->idGrupoEtiqueta) co_return;
    const std::optional<QString> n = nombreObligatorio(nombre, u"nombreGrupo"_s);
    // The name is checked first, so with an empty name the question about a write in progress is
    // never asked. That question has to be made here, because guardarNodo_ registers its own write
    // without looking for another.
    if (!n || avisarSiHayEscritura_()) co_return;
    // El que se edita conserva lo suyo; los nombres de sus padres los pone el servidor.
    GrupoEtiqueta g = existente.value_or(GrupoEtiqueta{});
    g.nombreGrupo = *n;
    // The ids come from combos or from callers, so all three are normalised: one that does not
    // count as set is sent as no parent at that level.
    g.idDepartamento = soloPuesto(idDepartamento);
    g.idCategoriaArticulo = soloPuesto(idCategoria);
    g.idSubCategoriaArticulo = soloPuesto(idSubCategoria);
    g.nombreDepartamento.reset();
    g.nombreCategoriaArticulo.reset();
    g.nombreSubCategoriaArticulo.reset();
    // When the text yields no number, an edited group keeps its position and a new one gets 0.
    // With a stored order of 4, typing 7 saves 7, and text that cannot be read saves 4.
    g.orden = parsearEnteroCapturado(orden).value_or(existente ? existente->orden : 0);
    // The model keeps this flag as the text "S" or "N", not as a boolean.
    g.permiteMultiples = varias ? QStringLiteral("S") : QStringLiteral("N");
    if (!existente) g.eliminado = QStringLiteral("N");
    // The node is passed as a copy, so every field has to be set before this point; later changes
    // to g would not be sent.
    auto peticion = GuardarNodo::cambioOAlta(
        this, apiGrupos_, g.idGrupoEtiqueta, g, &ApiGrupoEtiquetaService::actualizarGrupoEtiqueta,
        u"grupo-etiqueta"_s, *n, &ApiGrupoEtiquetaService::crearGrupoEtiqueta);
    // The texts are chosen by whether a group was passed in. This matches the choice between
    // update and creation, because a group without id has already been turned away.
    auto tarea = guardarNodo_(GuardarNodo::enGrupos(
        std::move(peticion), existente ? u"Grupo actualizado"_s : u"Grupo creado"_s,
        existente ? u"No se pudo actualizar el grupo"_s : u"No se pudo crear el grupo"_s));
    co_await std::move(tarea);
}

// ---- Etiqueta ----

QCoro::Task<> EtiquetasArticulosController::abrirDialogoEtiqueta(qint64 idGrupoEtiqueta, QString nombreGrupo,
                                                                 std::optional<Etiqueta> etiquetaExistente,
                                                                 std::optional<qint64> idSubGrupoInicial) {
    QPointer<EtiquetasArticulosController> yo(this);
    QWidget* ventana = ventanaParaOverlay(contexto_());
    if (!ventana) co_return;
    struct Estado {
        qint64 grupo = 0;
        std::optional<qint64> subGrupo;
    };
    // Shared by the slots and the save button. There is no loading coroutine in this dialog, since
    // the subgroups are obtained without waiting.
    auto estado = std::make_shared<Estado>();
    estado->grupo = idGrupoEtiqueta;
    estado->subGrupo = etiquetaExistente ? etiquetaExistente->idSubGrupo : idSubGrupoInicial;

    auto* d = new DialogoNodoJerarquia(ventana, etiquetaExistente
                                                    ? QStringLiteral("Editar etiqueta")
                                                    : QStringLiteral("Nueva etiqueta en ") + nombreGrupo);
    auto* nombre =
        d->agregarCampoTexto(QStringLiteral("nombreEtiqueta"), QStringLiteral("Nombre de la etiqueta"),
                             QStringLiteral("Ej. Hikvision"),
                             etiquetaExistente ? etiquetaExistente->nombreEtiqueta : QString(), true);
    // Stays null when creating, because a new label goes to the group the dialog was opened for.
    // Only an existing label can be moved to another group, and only if the groups are loaded.
    QComboBox* comboGrupo = nullptr;
    if (etiquetaExistente && !grupos.value().isEmpty()) {
        comboGrupo = d->agregarCombo(QStringLiteral("comboGrupo"), QStringLiteral("Grupo"));
        DialogoNodoJerarquia::llenarCombo(comboGrupo, opcionesGrupos(grupos.value()), estado->grupo);
    }
    auto* comboSub = d->agregarCombo(QStringLiteral("comboSubGrupo"), QStringLiteral("SubGrupo (opcional)"));
    const auto refrescar = [=] {
        // Computed again on every call, because the group may have changed. A group of 0 becomes
        // an empty optional through comoId.
        const QList<SubGrupo> subs = yo ? yo->subGruposDeGrupo(comoId(estado->grupo)) : QList<SubGrupo>();
        DialogoNodoJerarquia::llenarCombo(
            comboSub, conPrimera(QStringLiteral(u"Globales de subgrupos"), opcionesSubGrupos(subs)),
            estado->subGrupo);
        DialogoNodoJerarquia::mostrarCombo(comboSub, !subs.isEmpty());
    };
    // Runs before the slots are connected, so filling the combo cannot erase the label's current
    // subgroup.
    refrescar();
    if (comboGrupo) {
        connect(comboGrupo, &QComboBox::currentIndexChanged, d, [=] {
            // If the chosen row has no id, the group becomes 0, the same mark for "none" that
            // ValoresEtiqueta uses.
            estado->grupo = DialogoNodoJerarquia::idElegido(comboGrupo).value_or(0);
            // A subgroup belongs to one group, so the earlier choice no longer applies once the
            // group changes.
            estado->subGrupo.reset();
            refrescar();
        });
    }
    connect(comboSub, &QComboBox::currentIndexChanged, d,
            [=] { estado->subGrupo = DialogoNodoJerarquia::idElegido(comboSub); });
    d->agregarBotones(textoGuardar(etiquetaExistente.has_value()), [=] {
        return std::any(ValoresEtiqueta{nombre->text(), estado->grupo, estado->subGrupo});
    });

    const std::optional<ValoresEtiqueta> v = co_await esperarValor<ValoresEtiqueta>(d);
    if (!v) co_return;
    if (etiquetaExistente) {
        // An update uses the group from the form, which may differ from the one the label had.
        // Creation below uses the argument, which is the same value, because that form has no
        // combo to change it.
        auto tarea =
            actualizarEtiquetaDesdeFormulario(*etiquetaExistente, v->idGrupo, v->idSubGrupo, v->nombre);
        co_await std::move(tarea);
    } else {
        auto tarea2 = crearEtiquetaDesdeTexto(idGrupoEtiqueta, v->idSubGrupo, v->nombre);
        co_await std::move(tarea2);
    }
}

QCoro::Task<> EtiquetasArticulosController::crearEtiquetaDesdeTexto(qint64 idGrupoEtiqueta,
                                                                    std::optional<qint64> idSubGrupo,
                                                                    QString nombre) {
    return guardarEtiqueta_(std::nullopt, idGrupoEtiqueta, idSubGrupo, std::move(nombre));
}

QCoro::Task<> EtiquetasArticulosController::actualizarEtiquetaDesdeFormulario(
    Etiqueta etiqueta, qint64 idGrupoEtiqueta, std::optional<qint64> idSubGrupo, QString nombre) {
    return guardarEtiqueta_(std::move(etiqueta), idGrupoEtiqueta, idSubGrupo, std::move(nombre));
}

QCoro::Task<> EtiquetasArticulosController::guardarEtiqueta_(std::optional<Etiqueta> existente,
                                                             qint64 idGrupoEtiqueta,
                                                             std::optional<qint64> idSubGrupo,
                                                             QString nombre) {
    // Same guard as in guardarGrupo_: an edited label without id would otherwise be taken for a
    // new one and duplicated.
    if (existente && !existente->idEtiqueta) co_return;
    const std::optional<QString> n = nombreObligatorio(nombre, u"nombreEtiqueta"_s);
    if (!n || avisarSiHayEscritura_()) co_return;
    // Unlike the group, the label is built from scratch: only its id and its eliminado mark are
    // taken from the existing one. A field added to Etiqueta that must survive an edit has to be
    // copied here by hand.
    Etiqueta e;
    if (existente) e.idEtiqueta = existente->idEtiqueta;
    e.nombreEtiqueta = *n;
    e.idGrupoEtiqueta = idGrupoEtiqueta;
    e.idSubGrupo = soloPuesto(idSubGrupo);
    // Keeps the mark of the existing label, so renaming it does not change whether it is hidden.
    e.eliminado = existente ? existente->eliminado : QStringLiteral("N");
    // Labels have no service of their own; both requests go through the one for groups. The key
    // uses its own kind, "etiqueta", so it does not mix with a group of the same name.
    auto peticion = GuardarNodo::cambioOAlta(this, apiGrupos_, e.idEtiqueta, e,
                                             &ApiGrupoEtiquetaService::actualizarEtiqueta, u"etiqueta"_s, *n,
                                             &ApiGrupoEtiquetaService::crearEtiqueta);
    auto tarea = guardarNodo_(GuardarNodo::enGrupos(
        std::move(peticion), existente ? u"Etiqueta actualizada"_s : u"Etiqueta creada"_s,
        existente ? u"No se pudo actualizar la etiqueta"_s : u"No se pudo crear la etiqueta"_s));
    co_await std::move(tarea);
}

QCoro::Task<> EtiquetasArticulosController::abrirDialogoCrearEtiqueta(GrupoEtiqueta grupo) {
    // The id is dereferenced just below, and a label cannot be placed in a group that does not
    // have one yet.
    if (!grupo.idGrupoEtiqueta) co_return;
    auto tarea = abrirDialogoEtiqueta(*grupo.idGrupoEtiqueta, grupo.nombreGrupo);
    co_await std::move(tarea);
}

QCoro::Task<> EtiquetasArticulosController::abrirDialogoEditarEtiqueta(Etiqueta etiqueta) {
    if (!etiqueta.idEtiqueta) co_return;
    // An empty group name does no harm here, since the dialog uses it only in the title for a new
    // label. Passing the label itself is what puts the dialog in edit mode.
    auto tarea =
        abrirDialogoEtiqueta(etiqueta.idGrupoEtiqueta, etiqueta.nombreGrupo.value_or(QString()), etiqueta);
    co_await std::move(tarea);
}

QCoro::Task<> EtiquetasArticulosController::abrirDialogoCrearEtiquetaEnGlobalesDeCategorias(
    std::optional<qint64> idDepartamento) {
    // The label needs a real group to hang from, so the container is obtained first. If there is
    // none, the operation ends before any dialog opens.
    const std::optional<GrupoEtiqueta> contenedor =
        co_await asegurarGrupoGlobalesDeDepartamento(idDepartamento);
    if (!contenedor) co_return;
    auto tarea = abrirDialogoCrearEtiqueta(*contenedor);
    co_await std::move(tarea);
}

// ---- Ocultar y borrar ----

QCoro::Task<> EtiquetasArticulosController::quitarNodo_(Quitar q) {
    // An operation without a usable id ends before asking anything. This check is also what allows
    // peticionQuitar to dereference the id later.
    if (!q.valido()) co_return;
    auto tarea = confirmarAccion(q.accion, q.mensaje, q.titulo());
    const bool si = co_await std::move(tarea);
    if (!si) co_return;
    // The request is created only here, after the confirmation, and creating it starts it. The
    // function that produced it lives in q, which belongs to this coroutine's frame, so its
    // captures last until the wait ends.
    auto tarea2 = intentar(*this, q.peticion(), q.falla());
    const bool ok = co_await std::move(tarea2);
    // After a failure there is no success notice and nothing is reloaded, so the tree stays as it
    // was.
    if (!ok) co_return;
    AppSnackbar::banner(kListo, q.exito);
    auto tarea3 = recargar_(q.clase.recargas);
    co_await std::move(tarea3);
}

namespace {
// The tail is added right after the question mark, so it must bring its own leading space. Without
// one, the message is just the question.
QString mensajeOcultar(const QString& nombre, const QString& cola = {}) {
    return QStringLiteral(u"¿Ocultar ") + entreComillas(nombre) + u'?' + cola;
}
QString mensajeEliminar(const QString& nombre, const QString& cola) {
    return QStringLiteral(u"¿Eliminar permanentemente ") + entreComillas(nombre) + u'?' + cola;
}
// Begins with a space because it is placed directly behind a question mark or another sentence.
const QString kNoDeshacer = QStringLiteral(u" Esta acción no se puede deshacer.");

// La petición que quita el nodo `id` con `quitar`: toma solo el servicio (de la sesión), no la
// pantalla. Se pide ya confirmado y con el id revisado.
template <class Servicio, class R>
std::function<QCoro::Task<>()> peticionQuitar(Servicio& api, QCoro::Task<R> (Servicio::*quitar)(qint64),
                                              std::optional<qint64> id) {
    // Whatever the service returns is discarded; R exists only so that methods with different
    // results can share this helper. The service is captured by reference and has to live until
    // the request ends.
    return [&api, quitar, id]() -> QCoro::Task<> {
        auto tarea = (api.*quitar)(*id);
        co_await std::move(tarea);
    };
}
} // namespace

// This method and the similar ones below are not coroutines: they assemble a Quitar and return the
// task of quitarNodo_. The id is copied out first because it is used twice, once for the check and
// once inside the request.
QCoro::Task<> EtiquetasArticulosController::ocultarEtiqueta(Etiqueta etiqueta) {
    const std::optional<qint64> id = etiqueta.idEtiqueta;
    return quitarNodo_(
        {u"Ocultar"_s, Quitar::etiqueta(), id,
         mensajeOcultar(etiqueta.nombreEtiqueta, QStringLiteral(u" Dejará de aparecer en filtros.")),
         peticionQuitar(apiGrupos_, &ApiGrupoEtiquetaService::ocultarEtiqueta, id),
         QStringLiteral("Etiqueta ocultada")});
}

QCoro::Task<> EtiquetasArticulosController::eliminarEtiquetaPermanente(Etiqueta etiqueta) {
    const std::optional<qint64> id = etiqueta.idEtiqueta;
    // The warning about articles is only text for the user. The removal itself is a single call to
    // the service, and afterwards just the groups are reloaded here.
    return quitarNodo_(
        {u"Eliminar"_s, Quitar::etiqueta(), id,
         mensajeEliminar(etiqueta.nombreEtiqueta,
                         QStringLiteral(u" Se quitará de todos los artículos que la tengan asignada.")),
         peticionQuitar(apiGrupos_, &ApiGrupoEtiquetaService::eliminarEtiquetaPermanente, id),
         QStringLiteral(u"Etiqueta eliminada y quitada de los artículos asociados")});
}

QCoro::Task<> EtiquetasArticulosController::ocultarDepartamento(Departamento departamento) {
    const std::optional<qint64> id = departamento.idDepartamento;
    // The class departamento() is stricter about the id than the rest, so a department whose id
    // does not pass idPuesto opens no confirmation.
    return quitarNodo_({u"Ocultar"_s, Quitar::departamento(), id,
                        mensajeOcultar(departamento.nombreDepartamento),
                        peticionQuitar(apiDepartamentos_, &ApiDepartamentoService::ocultarDepartamento, id),
                        QStringLiteral("Departamento ocultado")});
}

QCoro::Task<> EtiquetasArticulosController::eliminarDepartamentoPermanente(Departamento departamento) {
    const std::optional<qint64> id = departamento.idDepartamento;
    return quitarNodo_(
        {u"Eliminar"_s, Quitar::departamento(), id,
         mensajeEliminar(departamento.nombreDepartamento, kNoDeshacer),
         peticionQuitar(apiDepartamentos_, &ApiDepartamentoService::eliminarDepartamentoPermanente, id),
         QStringLiteral("Departamento eliminado")});
}

QCoro::Task<> EtiquetasArticulosController::ocultarCategoria(CategoriaArticulo categoria) {
    const std::optional<qint64> id = categoria.idCategoriaArticulo;
    return quitarNodo_({u"Ocultar"_s, Quitar::categoria(), id, mensajeOcultar(categoria.nombreCategoria),
                        peticionQuitar(apiCategorias_, &ApiCategoriaArticuloService::ocultarCategoria, id),
                        QStringLiteral("Categoria ocultada")});
}

QCoro::Task<> EtiquetasArticulosController::eliminarCategoriaPermanente(CategoriaArticulo categoria) {
    const std::optional<qint64> id = categoria.idCategoriaArticulo;
    return quitarNodo_(
        {u"Eliminar"_s, Quitar::categoria(), id, mensajeEliminar(categoria.nombreCategoria, kNoDeshacer),
         peticionQuitar(apiCategorias_, &ApiCategoriaArticuloService::eliminarCategoriaPermanente, id),
         QStringLiteral("Categoria eliminada")});
}

QCoro::Task<> EtiquetasArticulosController::ocultarSubCategoria(SubCategoriaArticulo subCategoria) {
    const std::optional<qint64> id = subCategoria.idSubCategoriaArticulo;
    return quitarNodo_(
        {u"Ocultar"_s, Quitar::subCategoria(), id,
         mensajeOcultar(subCategoria.nombreSubCategoria,
                        QStringLiteral(u" Sus grupos subirán a la categoria padre.")),
         peticionQuitar(apiSubCategorias_, &ApiSubCategoriaArticuloService::ocultarSubCategoria, id),
         QStringLiteral("Subcategoria ocultada y grupos reasignados")});
}

QCoro::Task<>
EtiquetasArticulosController::eliminarSubCategoriaPermanente(SubCategoriaArticulo subCategoria) {
    const std::optional<qint64> id = subCategoria.idSubCategoriaArticulo;
    return quitarNodo_({u"Eliminar"_s, Quitar::subCategoria(), id,
                        mensajeEliminar(subCategoria.nombreSubCategoria,
                                        QStringLiteral(u" Sus grupos se reasignarán a la categoria padre.")),
                        peticionQuitar(apiSubCategorias_,
                                       &ApiSubCategoriaArticuloService::eliminarSubCategoriaPermanente, id),
                        QStringLiteral("Subcategoria eliminada y grupos reasignados")});
}

QCoro::Task<> EtiquetasArticulosController::ocultarGrupo(GrupoEtiqueta grupo) {
    const std::optional<qint64> id = grupo.idGrupoEtiqueta;
    return quitarNodo_({u"Ocultar"_s, Quitar::grupo(), id,
                        mensajeOcultar(grupo.nombreGrupo, QStringLiteral(u" Dejará de aparecer en filtros.")),
                        peticionQuitar(apiGrupos_, &ApiGrupoEtiquetaService::ocultarGrupoEtiqueta, id),
                        QStringLiteral("Grupo ocultado")});
}

QCoro::Task<> EtiquetasArticulosController::eliminarGrupoPermanente(GrupoEtiqueta grupo) {
    const std::optional<qint64> id = grupo.idGrupoEtiqueta;
    // Las etiquetas se cuentan en el árbol cargado, no en la copia que trae quien llama.
    qsizetype n = 0;
    // The id is tested before comparing because two empty optionals are equal: without that test,
    // a group with no id would match the first loaded group that also lacks one. If the group is
    // not found, n stays 0 and the general message is used.
    for (const GrupoEtiqueta& g : grupos.value())
        if (id && g.idGrupoEtiqueta == id) {
            n = g.etiquetas.size();
            break;
        }
    // With 3 labels the question reads "… y sus 3 etiqueta(s)?". The call to arg applies only to
    // the literal just before it, not to the joined text, so a group whose name contains "%1" is
    // shown as it is.
    const QString mensaje =
        n >= 1
            ? QStringLiteral(u"¿Eliminar permanentemente ") + entreComillas(grupo.nombreGrupo) +
                  QStringLiteral(u" y sus %1 etiqueta(s)? También se quitarán de los artículos donde estén "
                                 u"asignadas.")
                      .arg(n) +
                  kNoDeshacer
            : mensajeEliminar(grupo.nombreGrupo, kNoDeshacer);
    return quitarNodo_(
        {u"Eliminar"_s, Quitar::grupo(), id, mensaje,
         peticionQuitar(apiGrupos_, &ApiGrupoEtiquetaService::eliminarGrupoEtiquetaPermanente, id),
         QStringLiteral("Grupo eliminado")});
}

QCoro::Task<> EtiquetasArticulosController::ocultarSubGrupo(SubGrupo subGrupo) {
    const std::optional<qint64> id = subGrupo.idSubGrupo;
    return quitarNodo_(
        {u"Ocultar"_s, Quitar::subGrupo(), id,
         mensajeOcultar(subGrupo.nombreSubGrupo, QStringLiteral(u" Sus etiquetas subirán al grupo padre.")),
         peticionQuitar(apiSubGrupos_, &ApiSubGrupoService::ocultarSubGrupo, id),
         QStringLiteral("Subgrupo ocultado y etiquetas reasignadas")});
}

QCoro::Task<> EtiquetasArticulosController::eliminarSubGrupoPermanente(SubGrupo subGrupo) {
    const std::optional<qint64> id = subGrupo.idSubGrupo;
    return quitarNodo_({u"Eliminar"_s, Quitar::subGrupo(), id,
                        mensajeEliminar(subGrupo.nombreSubGrupo,
                                        QStringLiteral(u" Sus etiquetas se reasignarán al grupo padre.")),
                        peticionQuitar(apiSubGrupos_, &ApiSubGrupoService::eliminarSubGrupoPermanente, id),
                        QStringLiteral("Subgrupo eliminado y etiquetas reasignadas")});
}

// ---- Departamento, categoría, subcategoría y subgrupo ----

// Lo que sigue a un diálogo de nodo ya validado. Cuenta como escritura sin consultar si hay
// otra en curso: así lo hacen estos diálogos.
QCoro::Task<> EtiquetasArticulosController::guardarNodo_(GuardarNodo g) {
    // Lives in the coroutine's frame until it ends, so the write covers the request and also the
    // reload that follows. Moving it below the request would leave a stretch where
    // avisarSiHayEscritura_ could not see it.
    Escritura escritura(this);
    // Stops before the request is created. If it went on, cambioOAlta would see an empty id and
    // create a new record in place of the edited one. An empty notice means ending silently, as
    // with subcategories and subgroups.
    if (g.sinId) {
        if (!g.avisoSinId.isEmpty()) AppSnackbar::banner(kError, g.avisoSinId);
        co_return;
    }
    // Holding g by value keeps the request function and its captures alive during this wait. A
    // failure is reported with g.falla and comes back as false.
    auto tarea = intentar(*this, g.peticion(), g.falla);
    const bool ok = co_await std::move(tarea);
    if (!ok) co_return;
    AppSnackbar::banner(kListo, g.exito);
    // The reload comes only after a successful save, so the tree shows what the server holds and
    // not the values typed in the form.
    auto tarea2 = recargar_(g.recargas);
    co_await std::move(tarea2);
}

// The create and edit entry points from here on hold almost no logic: they choose what is preset
// and call the common dialog. Passing no record means creating, and passing one means editing.
QCoro::Task<> EtiquetasArticulosController::abrirDialogoCrearDepartamento() {
    auto tarea = abrirDialogoDepartamento_(std::nullopt);
    co_await std::move(tarea);
}

QCoro::Task<> EtiquetasArticulosController::abrirDialogoEditarDepartamento(Departamento departamento) {
    auto tarea = abrirDialogoDepartamento_(departamento);
    co_await std::move(tarea);
}

QCoro::Task<> EtiquetasArticulosController::abrirDialogoCrearCategoria() {
    auto tarea = abrirDialogoCategoria_(std::nullopt, std::nullopt);
    co_await std::move(tarea);
}

QCoro::Task<>
EtiquetasArticulosController::abrirDialogoCrearCategoriaEnDepartamento(std::optional<qint64> idDepartamento) {
    auto tarea = abrirDialogoCategoria_(std::nullopt, idDepartamento);
    co_await std::move(tarea);
}

QCoro::Task<> EtiquetasArticulosController::abrirDialogoEditarCategoria(CategoriaArticulo categoria) {
    // No initial department is needed, because when editing the dialog takes it from the category.
    auto tarea = abrirDialogoCategoria_(categoria, std::nullopt);
    co_await std::move(tarea);
}

QCoro::Task<>
EtiquetasArticulosController::abrirDialogoCrearSubCategoria(std::optional<CategoriaArticulo> categoria) {
    // Opened from a category, the dialog starts with that category and its department chosen;
    // opened without one, both have to be picked. The department is a plain number in the model,
    // so a 0 turns into "not chosen".
    if (categoria) {
        auto tarea = abrirDialogoSubCategoria_(std::nullopt, comoId(categoria->idDepartamento),
                                               categoria->idCategoriaArticulo);
        co_await std::move(tarea);
    } else {
        auto tarea2 = abrirDialogoSubCategoria_(std::nullopt, std::nullopt, std::nullopt);
        co_await std::move(tarea2);
    }
}

QCoro::Task<>
EtiquetasArticulosController::abrirDialogoEditarSubCategoria(SubCategoriaArticulo subCategoria) {
    auto tarea = abrirDialogoSubCategoria_(subCategoria, std::nullopt, std::nullopt);
    co_await std::move(tarea);
}

QCoro::Task<> EtiquetasArticulosController::abrirDialogoCrearSubGrupo(std::optional<GrupoEtiqueta> grupo) {
    // Having no group and having a group without id are different cases: the first opens the
    // dialog with nothing chosen, the second opens nothing.
    if (grupo && !grupo->idGrupoEtiqueta) co_return;
    auto tarea = abrirDialogoSubGrupo_(std::nullopt, grupo ? grupo->idGrupoEtiqueta : std::nullopt);
    co_await std::move(tarea);
}

QCoro::Task<> EtiquetasArticulosController::abrirDialogoEditarSubGrupo(SubGrupo subGrupo) {
    auto tarea = abrirDialogoSubGrupo_(subGrupo, std::nullopt);
    co_await std::move(tarea);
}

QCoro::Task<> EtiquetasArticulosController::abrirDialogoCrearGrupo() {
    auto dialogo = abrirDialogoGrupo();
    co_await std::move(dialogo);
}

QCoro::Task<> EtiquetasArticulosController::abrirDialogoCrearGrupoEnGlobalesCatalogo() {
    // With no parents at all, the dialog opens on the global rows and hides the category and
    // subcategory combos until a department is chosen.
    auto tarea = abrirDialogoGrupo(std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    co_await std::move(tarea);
}

QCoro::Task<> EtiquetasArticulosController::abrirDialogoCrearGrupoEnCategoria(CategoriaArticulo categoria) {
    auto tarea =
        abrirDialogoGrupo(std::nullopt, comoId(categoria.idDepartamento), categoria.idCategoriaArticulo);
    co_await std::move(tarea);
}

QCoro::Task<>
EtiquetasArticulosController::abrirDialogoCrearGrupoEnSubCategoria(SubCategoriaArticulo subCategoria) {
    // All three levels are preset so that the dialog can load the categories of that department
    // and show the whole path down to the subcategory.
    auto tarea =
        abrirDialogoGrupo(std::nullopt, comoId(subCategoria.idDepartamento),
                          comoId(subCategoria.idCategoriaArticulo), subCategoria.idSubCategoriaArticulo);
    co_await std::move(tarea);
}

QCoro::Task<> EtiquetasArticulosController::abrirDialogoEditarGrupo(GrupoEtiqueta grupo) {
    auto tarea = abrirDialogoGrupo(grupo);
    co_await std::move(tarea);
}

QCoro::Task<> EtiquetasArticulosController::abrirDialogoCrearEtiquetaEnSubGrupo(GrupoEtiqueta grupo,
                                                                                SubGrupo subGrupo) {
    if (!grupo.idGrupoEtiqueta) co_return;
    auto tarea =
        abrirDialogoEtiqueta(*grupo.idGrupoEtiqueta, grupo.nombreGrupo, std::nullopt, subGrupo.idSubGrupo);
    co_await std::move(tarea);
}

QCoro::Task<> EtiquetasArticulosController::abrirDialogoDepartamento_(std::optional<Departamento> existente) {
    QWidget* ventana = ventanaParaOverlay(contexto_());
    if (!ventana) co_return;
    auto* d =
        new DialogoNodoJerarquia(ventana, existente ? u"Editar departamento"_s : u"Nuevo departamento"_s);
    auto* nombre = d->agregarCampoTexto(u"nombreDepartamento"_s, u"Nombre del departamento"_s,
                                        u"Ej. FERRETERIA, SEGURIDAD"_s,
                                        existente ? existente->nombreDepartamento : QString(), true);
    d->agregarBotones(textoGuardar(existente.has_value()), [=] {
        // This dialog has only a name, so the order and the parents travel empty. Nothing below
        // reads them.
        return std::any(ValoresNodo{nombre->text(), {}, {}, {}});
    });
    const std::optional<ValoresNodo> v = co_await esperarValor<ValoresNodo>(d);
    if (!v) co_return;
    const std::optional<QString> n = nombreObligatorio(v->nombre, u"nombreDepartamento"_s);
    if (!n) co_return;
    Departamento dep;
    // Departments are stored in capitals: typing "ferreteria" saves "FERRETERIA". The conversion
    // goes into the object and leaves n untouched, because the creation key needs the original.
    dep.nombreDepartamento = n->toUpper();
    // An empty id leads cambioOAlta to creation. For an edited department without id, sinId stops
    // the save before that choice is reached.
    dep.idDepartamento = existente ? existente->idDepartamento : std::nullopt;
    dep.eliminado = existente ? existente->eliminado : u"N"_s;
    // La clave sale del nombre tal como se escribió, antes de pasarlo a mayúsculas.
    auto tarea = guardarNodo_(
        {.sinId = existente && !existente->idDepartamento,
         .avisoSinId = u"Departamento sin identificador"_s,
         .peticion = GuardarNodo::cambioOAlta(this, apiDepartamentos_, dep.idDepartamento, dep,
                                              &ApiDepartamentoService::actualizarDepartamento, u"departamento"_s,
                                              *n, &ApiDepartamentoService::crearDepartamento),
         .exito = existente ? u"Departamento actualizado"_s : u"Departamento creado"_s,
         .recargas = {Lista::departamentos, Lista::categorias, Lista::grupos},
         .falla = u"No se pudo guardar el departamento"_s});
    co_await std::move(tarea);
}

QCoro::Task<>
EtiquetasArticulosController::abrirDialogoCategoria_(std::optional<CategoriaArticulo> existente,
                                                     std::optional<qint64> idDepartamentoInicial) {
    QWidget* ventana = ventanaParaOverlay(contexto_());
    if (!ventana) co_return;
    // The form, the waiting and the checks are all in pedirNodoUnPadre; what remains here is to
    // build the category. Adding a check there affects subgroups too.
    auto tarea = pedirNodoUnPadre(
        ventana, {.titulo = existente ? u"Editar categoria"_s : u"Nueva categoria"_s,
                  .nombreObjeto = u"nombreCategoria"_s,
                  .etiquetaNombre = u"Nombre de la categoria"_s,
                  .pista = u"Ej. Cámaras, Grabadores"_s,
                  .nombre = existente ? existente->nombreCategoria : QString(),
                  .nombreCombo = u"comboDepartamento"_s,
                  .etiquetaPadre = u"Departamento"_s,
                  .padres = opcionesDepartamentos(departamentos.value()),
                  .padre = existente ? comoId(existente->idDepartamento) : idDepartamentoInicial,
                  .orden = existente ? existente->orden : 0,
                  .editar = existente.has_value(),
                  .sinPadre = u"Selecciona un departamento"_s});
    const std::optional<ValoresNodo> v = co_await std::move(tarea);
    if (!v) co_return;
    CategoriaArticulo c;
    // The optional can be dereferenced because pedirNodoUnPadre returns a value only after
    // checking that the parent is set.
    c.idDepartamento = *v->padre;
    c.nombreCategoria = v->nombre;
    // Text that yields no number is saved as 0.
    c.orden = parsearEnteroCapturado(v->orden).value_or(0);
    c.idCategoriaArticulo = existente ? existente->idCategoriaArticulo : std::nullopt;
    c.eliminado = existente ? existente->eliminado : u"N"_s;
    // The name in v is already trimmed, so the creation key and the saved category start from the
    // same text.
    auto tarea2 = guardarNodo_(
        {.sinId = existente && !existente->idCategoriaArticulo,
         .avisoSinId = u"Categoria sin identificador"_s,
         .peticion = GuardarNodo::cambioOAlta(this, apiCategorias_, c.idCategoriaArticulo, c,
                                              &ApiCategoriaArticuloService::actualizarCategoria,
                                              u"categoria-articulo"_s, v->nombre,
                                              &ApiCategoriaArticuloService::crearCategoria),
         .exito = existente ? u"Categoria actualizada"_s : u"Categoria creada"_s,
         .recargas = {Lista::categorias, Lista::grupos},
         .falla = u"No se pudo guardar la categoria"_s});
    co_await std::move(tarea2);
}

QCoro::Task<>
EtiquetasArticulosController::abrirDialogoSubCategoria_(std::optional<SubCategoriaArticulo> existente,
                                                        std::optional<qint64> idDepartamentoInicial,
                                                        std::optional<qint64> idCategoriaArticuloInicial) {
    QPointer<EtiquetasArticulosController> yo(this);
    struct Estado {
        std::optional<qint64> departamento, categoria;
        QList<CategoriaArticulo> opciones;
    };
    // Shared by the slots, the loading coroutine and the save button, with the same lifetime rule
    // as in the group dialog: it must survive a load that ends after the dialog has closed.
    auto estado = std::make_shared<Estado>();
    // For an existing subcategory both parents come from the record, and comoId turns a 0 into
    // "not chosen". The initial ids count only when creating.
    estado->departamento = existente ? comoId(existente->idDepartamento) : idDepartamentoInicial;
    estado->categoria = existente ? comoId(existente->idCategoriaArticulo) : idCategoriaArticuloInicial;
    // The category combo needs the list of its department before the dialog is built, or the
    // current category would have no row to be selected. Without a department nothing is requested
    // and the combo starts empty.
    if (idPuesto(estado->departamento)) estado->opciones = co_await cargarCategorias(estado->departamento);
    // Looked up after the load, since the screen may have been closed during it.
    QWidget* ventana = ventanaParaOverlay(contexto_());
    if (!ventana) co_return;
    auto* d =
        new DialogoNodoJerarquia(ventana, existente ? u"Editar subcategoria"_s : u"Nueva subcategoria"_s);
    auto* nombre = d->agregarCampoTexto(u"nombreSubCategoria"_s, u"Nombre de la subcategoria"_s, QString(),
                                        existente ? existente->nombreSubCategoria : QString(), true);
    auto* depto = d->agregarCombo(u"comboDepartamento"_s, u"Departamento"_s);
    DialogoNodoJerarquia::llenarCombo(depto, opcionesDepartamentos(departamentos.value()),
                                      estado->departamento);
    auto* cat = d->agregarCombo(u"comboCategoria"_s, u"Categoría"_s);
    DialogoNodoJerarquia::llenarCombo(cat, opcionesCategorias(estado->opciones), estado->categoria);
    auto* orden = d->agregarCampoTexto(u"ordenNodo"_s, u"Orden"_s, QString(),
                                       QString::number(existente ? existente->orden : 0));
    orden->setInputMethodHints(Qt::ImhDigitsOnly);
    QPointer<DialogoNodoJerarquia> vivo(d);
    // Connected after both combos have been filled, so the initial fill cannot clear the category
    // of the record being edited.
    connect(depto, &QComboBox::currentIndexChanged, d, [=] {
        estado->departamento = DialogoNodoJerarquia::idElegido(depto);
        // The old category belongs to another department. Clearing it makes the check after saving
        // refuse the form until a category of the new department is chosen.
        estado->categoria.reset();
        if (!idPuesto(estado->departamento)) {
            estado->opciones.clear();
            DialogoNodoJerarquia::llenarCombo(cat, {}, std::nullopt);
            return;
        }
        DialogoNodoJerarquia::llenarCombo(cat, opcionesCategorias(estado->opciones), std::nullopt);
        // a mano: el estado del diálogo es local a esta función; la lectura mira que el diálogo
        // siga abierto antes de llenarlo.
        auto leer = [](QPointer<EtiquetasArticulosController> c, QPointer<DialogoNodoJerarquia> v,
                       std::shared_ptr<Estado> e, std::optional<qint64> pedido,
                       QComboBox* combo) -> QCoro::Task<> {
            if (!c) co_return;
            QList<CategoriaArticulo> lista = co_await c->cargarCategorias(pedido);
            // Two reasons to drop the answer: the dialog has gone, or the user has moved on. With
            // 2 requested and 9 now chosen, the categories of 2 are ignored and the load for 9
            // fills the combo.
            if (!v || e->departamento != pedido) co_return;
            e->opciones = std::move(lista);
            // The combo is a plain pointer owned by the dialog's form, so it may be used only
            // after the check above.
            DialogoNodoJerarquia::llenarCombo(combo, opcionesCategorias(e->opciones), e->categoria);
        };
        // The department is passed by value as it is now, and the reader compares it later with
        // the live state. As in the group dialog, the reader takes parameters because its frame
        // outlives this slot.
        lanzar(leer(yo, vivo, estado, estado->departamento, cat), u"EtiquetasArticulosController"_s);
    });
    connect(cat, &QComboBox::currentIndexChanged, d,
            [=] { estado->categoria = DialogoNodoJerarquia::idElegido(cat); });
    d->agregarBotones(textoGuardar(existente.has_value()), [=] {
        // The department goes in padre and the category in segundoPadre. The checks and
        // assignments below depend on that order, and since both have the same type the compiler
        // would not notice a swap.
        return std::any(ValoresNodo{nombre->text(), orden->text(), estado->departamento, estado->categoria});
    });
    const std::optional<ValoresNodo> v = co_await esperarValor<ValoresNodo>(d);
    if (!v) co_return;
    // The checks follow the hierarchy: department, category, name. The first one that fails shows
    // its notice and ends the operation, and the later dereferences of both parents rely on having
    // passed here.
    if (!idPuesto(v->padre)) {
        AppSnackbar::banner(kValidacion, u"Selecciona un departamento"_s);
        co_return;
    }
    if (!idPuesto(v->segundoPadre)) {
        AppSnackbar::banner(kValidacion, u"Selecciona una categoría"_s);
        co_return;
    }
    const std::optional<QString> n = nombreObligatorio(v->nombre, u"nombreSubCategoria"_s);
    if (!n) co_return;
    SubCategoriaArticulo s;
    s.idDepartamento = *v->padre;
    s.idCategoriaArticulo = *v->segundoPadre;
    s.nombreSubCategoria = *n;
    s.orden = parsearEnteroCapturado(v->orden).value_or(0);
    // Decides between update and creation, as in the other dialogs, with sinId covering an edited
    // record that has no id.
    s.idSubCategoriaArticulo = existente ? existente->idSubCategoriaArticulo : std::nullopt;
    s.eliminado = existente ? existente->eliminado : u"N"_s;
    // No notice is given for a missing id, so in that case guardarNodo_ ends without saving and
    // without a message.
    auto tarea = guardarNodo_({.sinId = existente && !existente->idSubCategoriaArticulo,
                               .peticion = GuardarNodo::cambioOAlta(
                                   this, apiSubCategorias_, s.idSubCategoriaArticulo, s,
                                   &ApiSubCategoriaArticuloService::actualizarSubCategoria, u"subcategoria"_s,
                                   *n, &ApiSubCategoriaArticuloService::crearSubCategoria),
                               .exito = existente ? u"Subcategoria actualizada"_s : u"Subcategoria creada"_s,
                               .recargas = {Lista::subCategorias, Lista::grupos},
                               .falla = u"No se pudo guardar la subcategoria"_s});
    co_await std::move(tarea);
}

QCoro::Task<> EtiquetasArticulosController::abrirDialogoSubGrupo_(std::optional<SubGrupo> existente,
                                                                  std::optional<qint64> idGrupoInicial) {
    QWidget* ventana = ventanaParaOverlay(contexto_());
    if (!ventana) co_return;
    // A subgroup has a single parent, the group, so it uses the same form as a category. No hint
    // text is given, and the field keeps its empty default.
    auto tarea = pedirNodoUnPadre(
        ventana, {.titulo = existente ? u"Editar subgrupo"_s : u"Nuevo subgrupo"_s,
                  .nombreObjeto = u"nombreSubGrupo"_s,
                  .etiquetaNombre = u"Nombre del subgrupo"_s,
                  .nombre = existente ? existente->nombreSubGrupo : QString(),
                  .nombreCombo = u"comboGrupo"_s,
                  .etiquetaPadre = u"Grupo"_s,
                  .padres = opcionesGrupos(grupos.value()),
                  .padre = existente ? comoId(existente->idGrupoEtiqueta) : idGrupoInicial,
                  .orden = existente ? existente->orden : 0,
                  .editar = existente.has_value(),
                  .sinPadre = u"Selecciona un grupo"_s});
    const std::optional<ValoresNodo> v = co_await std::move(tarea);
    if (!v) co_return;
    SubGrupo s;
    // Already checked by pedirNodoUnPadre, which ends without a value when no group is chosen.
    s.idGrupoEtiqueta = *v->padre;
    s.nombreSubGrupo = v->nombre;
    s.orden = parsearEnteroCapturado(v->orden).value_or(0);
    s.idSubGrupo = existente ? existente->idSubGrupo : std::nullopt;
    s.eliminado = existente ? existente->eliminado : u"N"_s;
    // Groups are reloaded along with subgroups because the tree is drawn from both lists. As with
    // subcategories, an edited subgroup without id ends silently.
    auto tarea2 =
        guardarNodo_({.sinId = existente && !existente->idSubGrupo,
                          .peticion = GuardarNodo::cambioOAlta(this, apiSubGrupos_, s.idSubGrupo, s,
                                                               &ApiSubGrupoService::actualizarSubGrupo,
                                                               u"subgrupo"_s, v->nombre,
                                                               &ApiSubGrupoService::crearSubGrupo),
                          .exito = existente ? u"Subgrupo actualizado"_s : u"Subgrupo creado"_s,
                          .recargas = {Lista::subGrupos, Lista::grupos},
                          .falla = u"No se pudo guardar el subgrupo"_s});
    co_await std::move(tarea2);
}

} // namespace nuvra
