/*
 * Creates a department, category or subcategory on the fly from just a name. Each flow asks for
 * the name, fills the record and hands detalle::crearYAvisar a call that takes its idempotency key
 * from one table shared by the three flows and sends the request with it. The outcome is told to
 * the user in a notice, and the caller receives the created record or nothing. The services come
 * by reference and are used after a wait, so they must outlive the task.
 */
#include "modulos/articulos/catalogo_articulo_rapido_helper.h"

#include "core/network/claves_en_duda.h"
#include "core/network/idempotency_key.h"
#include "core/network/mensajes_error_http.h"
#include "core/ui/app_snackbar.h"
#include "marco/http/error_http.h"
#include "modulos/articulos/dialogo_crear_etiqueta_rapida.h"
#include "services/api_categoria_articulo_service.h"
#include "services/api_departamento_service.h"
#include "services/api_subcategoria_articulo_service.h"


namespace nuvra {

namespace {

// Las claves de las altas rápidas cuyo envío quedó sin respuesta, para todo el programa: el
// mismo nombre en el mismo lugar, pedido otra vez, lleva la misma clave.
ClavesEnDuda& clavesCatalogoRapido() {
    static ClavesEnDuda claves;
    return claves;
}

QString fraseConNombreRapido(const QString& antes, const QString& nombre, const QString& despues) {
    return antes + nombre + despues;
}

} // namespace

void detalle::avisarCreacion(const QString& titulo, const QString& mensaje) {
    AppSnackbar::banner(titulo, mensaje);
}

// Only an ErrorHttp yields a text of its own; for other exceptions the user reads the phrase of
// the flow, such as "No se pudo crear el departamento".
QString detalle::mensajeFalloCreacion(std::exception_ptr error, const QString& fallo) {
    if (const auto* e = falloDe<ErrorHttp>(error)) return mensajeDesdeDio(*e);
    return fallo;
}

// Trims and upper-cases the name first, so " Ferretería " and "ferretería" give the same text,
// "FERRETERÍA".
QString idempotencyKeyDepartamentoRapido(const QString& nombre) {
    return crearIdempotencyKeySeguro(QStringLiteral("departamento"), nombre.trimmed().toUpper());
}

// Puts the department before the name, so the same name under two departments gives different
// texts: 7 and "Cámaras" give "7-CÁMARAS".
QString idempotencyKeyCategoriaRapida(qint64 idDepartamento, const QString& nombre) {
    return crearIdempotencyKeySeguro(QStringLiteral("categoria"),
                                     QString::number(idDepartamento) + u'-' + nombre.trimmed().toUpper());
}

QString idempotencyKeySubCategoriaRapida(qint64 idCategoriaArticulo) {
    return crearIdempotencyKeySeguro(QStringLiteral("subcategoria"), QString::number(idCategoriaArticulo));
}

QCoro::Task<std::optional<Departamento>> solicitarYCrearDepartamentoRapido(ApiDepartamentoService& api,
                                                                           QWidget* context) {
    auto tarea = mostrarDialogoNombreRapido(
        QStringLiteral("Nombre del departamento"), QStringLiteral(u"Ej. SEGURIDAD, FERRETERÍA"),
        QStringLiteral("Nuevo departamento"), CapitalizacionTexto::caracteres, context);
    const auto nombre = co_await std::move(tarea);
    if (!nombre) co_return std::nullopt;
    Departamento d;
    d.nombreDepartamento = *nombre;
    d.eliminado = QStringLiteral("N");
    // The lambda captures the record, the name and the service by reference. That holds because
    // this coroutine waits for tarea2 before it ends, so its locals are still there when the call
    // is made.
    auto tarea2 = detalle::crearYAvisar<Departamento>(
        [&] {
            // The entry is looked up by the name as the dialog gave it, for example
            // "departamento|Ferretería"; the key itself is built by the inner lambda.
            const QString clave =
                clavesCatalogoRapido().clave(QStringLiteral("departamento|") + *nombre,
                                             [&] { return idempotencyKeyDepartamentoRapido(*nombre); });
            return clavesCatalogoRapido().esperar(clave, api.crearDepartamento(d, clave));
        },
        fraseConNombreRapido(QStringLiteral(u"Departamento «"), *nombre, QStringLiteral(u"» creado")),
        QStringLiteral("No se pudo crear el departamento"));
    co_return co_await std::move(tarea2);
}

QCoro::Task<std::optional<CategoriaArticulo>>
solicitarYCrearCategoriaRapida(ApiCategoriaArticuloService& api, qint64 idDepartamento, QWidget* context) {
    // Checked before the dialog, so the user doesn't type a name that has no department to hang
    // from; 0 and negative ids count as none.
    if (idDepartamento < 1) {
        detalle::avisarCreacion(QStringLiteral("Departamento"),
                                QStringLiteral(u"Elige o crea un departamento antes de crear una categoría"));
        co_return std::nullopt;
    }
    auto tarea = mostrarDialogoNombreRapido(
        QStringLiteral("Nombre de la categoria"), QStringLiteral(u"Ej. Cámaras, Grabadores"),
        QStringLiteral("Nueva categoria"), CapitalizacionTexto::oraciones, context);
    const auto nombre = co_await std::move(tarea);
    if (!nombre) co_return std::nullopt;
    CategoriaArticulo c;
    c.idDepartamento = idDepartamento;
    c.nombreCategoria = *nombre;
    c.orden = 0;
    c.eliminado = QStringLiteral("N");
    auto tarea2 = detalle::crearYAvisar<CategoriaArticulo>(
        [&] {
            // The name is appended after arg() has run, so a "%1" typed in it stays as it is. With
            // arg() last, department 7 and "Cable %1" would become "Cable 7".
            const QString clave = clavesCatalogoRapido().clave(
                QStringLiteral("categoria|%1|").arg(idDepartamento) + *nombre,
                [&] { return idempotencyKeyCategoriaRapida(idDepartamento, *nombre); });
            return clavesCatalogoRapido().esperar(clave, api.crearCategoria(c, clave));
        },
        fraseConNombreRapido(QStringLiteral(u"Categoria «"), *nombre, QStringLiteral(u"» creada")),
        QStringLiteral("No se pudo crear la categoria"));
    co_return co_await std::move(tarea2);
}

QCoro::Task<std::optional<SubCategoriaArticulo>>
solicitarYCrearSubCategoriaRapida(ApiSubCategoriaArticuloService& api, qint64 idCategoriaArticulo,
                                  qint64 idDepartamento, QWidget* context) {
    auto tarea = mostrarDialogoNombreRapido(
        QStringLiteral(u"Nombre de la subcategoría"), QStringLiteral("Ej. Accesorios, Herramientas"),
        QStringLiteral(u"Nueva subcategoría"), CapitalizacionTexto::oraciones, context);
    const auto nombre = co_await std::move(tarea);
    if (!nombre) co_return std::nullopt;
    SubCategoriaArticulo s;
    s.idCategoriaArticulo = idCategoriaArticulo;
    s.idDepartamento = idDepartamento;
    s.nombreSubCategoria = *nombre;
    s.orden = 0;
    s.eliminado = QStringLiteral("N");
    auto tarea2 = detalle::crearYAvisar<SubCategoriaArticulo>(
        [&] {
            // The name is part of this entry although the key text leaves it out, so two
            // subcategories of the same category have separate entries.
            const QString clave = clavesCatalogoRapido().clave(
                QStringLiteral("subcategoria|%1|").arg(idCategoriaArticulo) + *nombre,
                [&] { return idempotencyKeySubCategoriaRapida(idCategoriaArticulo); });
            return clavesCatalogoRapido().esperar(clave, api.crearSubCategoria(s, clave));
        },
        fraseConNombreRapido(QStringLiteral(u"Subcategoría «"), *nombre, QStringLiteral(u"» creada")),
        QStringLiteral(u"No se pudo crear la subcategoría"));
    co_return co_await std::move(tarea2);
}

} // namespace nuvra
