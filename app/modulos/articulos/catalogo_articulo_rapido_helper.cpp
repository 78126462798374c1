#include "modulos/articulos/catalogo_articulo_rapido_helper.h"

#include "core/network/mensajes_error_http.h"
#include "core/ui/app_snackbar.h"
#include "marco/http/error_http.h"
#include "marco/reloj.h"
#include "modulos/articulos/dialogo_crear_etiqueta_rapida.h"
#include "services/api_categoria_articulo_service.h"
#include "services/api_departamento_service.h"
#include "services/api_subcategoria_articulo_service.h"

#include <QPointer>

namespace nuvra {

namespace {

QString msAhoraCreacionRapida() {
    return QString::number(Reloj::actual().ahoraMs());
}

QString fraseConNombreRapido(const QString& antes, const QString& nombre, const QString& despues) {
    return antes + nombre + despues;
}

} // namespace

void detalle::avisarCreacion(const QString& titulo, const QString& mensaje) {
    AppSnackbar::banner(titulo, mensaje);
}

QString detalle::mensajeFalloCreacion(std::exception_ptr error, const QString& fallo) {
    if (!error) return fallo;
    try {
        std::rethrow_exception(error);
    } catch (const ErrorHttp& e) {
        return mensajeDesdeDio(e);
    } catch (...) {
    }
    return fallo;
}

QString idempotencyKeyDepartamentoRapido(const QString& nombre) {
    return QStringLiteral("departamento-") + nombre.trimmed().toUpper() + QLatin1Char('-') + msAhoraCreacionRapida();
}

QString idempotencyKeyCategoriaRapida(qint64 idDepartamento, const QString& nombre) {
    return QStringLiteral("categoria-%1-").arg(idDepartamento) + nombre.trimmed().toUpper() + QLatin1Char('-') +
           msAhoraCreacionRapida();
}

QString idempotencyKeySubCategoriaRapida(qint64 idCategoriaArticulo) {
    return QStringLiteral("subcategoria-%1-").arg(idCategoriaArticulo) + msAhoraCreacionRapida();
}

QCoro::Task<std::optional<Departamento>> solicitarYCrearDepartamentoRapido(ApiDepartamentoService& api,
                                                                           QWidget* context) {
    QPointer<ApiDepartamentoService> cliente(&api);
    auto tarea = mostrarDialogoNombreRapido(
        QStringLiteral("Nombre del departamento"), QStringLiteral(u"Ej. SEGURIDAD, FERRETERÍA"),
        QStringLiteral("Nuevo departamento"), CapitalizacionTexto::caracteres, context);
    const auto nombre = co_await std::move(tarea);
    if (!nombre || !cliente) co_return std::nullopt;
    Departamento d;
    d.nombreDepartamento = *nombre;
    d.eliminado = QStringLiteral("N");
    auto tarea2 = detalle::crearYAvisar<Departamento>(
        [&] { return cliente->crearDepartamento(d, idempotencyKeyDepartamentoRapido(*nombre)); },
        fraseConNombreRapido(QStringLiteral(u"Departamento «"), *nombre, QStringLiteral(u"» creado")),
        QStringLiteral("No se pudo crear el departamento"));
    co_return co_await std::move(tarea2);
}

QCoro::Task<std::optional<CategoriaArticulo>>
solicitarYCrearCategoriaRapida(ApiCategoriaArticuloService& api, qint64 idDepartamento, QWidget* context) {
    if (idDepartamento < 1) {
        detalle::avisarCreacion(QStringLiteral("Departamento"),
                                QStringLiteral(u"Elige o crea un departamento antes de crear una categoría"));
        co_return std::nullopt;
    }
    QPointer<ApiCategoriaArticuloService> cliente(&api);
    auto tarea = mostrarDialogoNombreRapido(
        QStringLiteral("Nombre de la categoria"), QStringLiteral(u"Ej. Cámaras, Grabadores"),
        QStringLiteral("Nueva categoria"), CapitalizacionTexto::oraciones, context);
    const auto nombre = co_await std::move(tarea);
    if (!nombre || !cliente) co_return std::nullopt;
    CategoriaArticulo c;
    c.idDepartamento = idDepartamento;
    c.nombreCategoria = *nombre;
    c.orden = 0;
    c.eliminado = QStringLiteral("N");
    auto tarea2 = detalle::crearYAvisar<CategoriaArticulo>(
        [&] { return cliente->crearCategoria(c, idempotencyKeyCategoriaRapida(idDepartamento, *nombre)); },
        fraseConNombreRapido(QStringLiteral(u"Categoria «"), *nombre, QStringLiteral(u"» creada")),
        QStringLiteral("No se pudo crear la categoria"));
    co_return co_await std::move(tarea2);
}

QCoro::Task<std::optional<SubCategoriaArticulo>>
solicitarYCrearSubCategoriaRapida(ApiSubCategoriaArticuloService& api, qint64 idCategoriaArticulo,
                                  qint64 idDepartamento, QWidget* context) {
    QPointer<ApiSubCategoriaArticuloService> cliente(&api);
    auto tarea = mostrarDialogoNombreRapido(
        QStringLiteral(u"Nombre de la subcategoría"), QStringLiteral("Ej. Accesorios, Herramientas"),
        QStringLiteral(u"Nueva subcategoría"), CapitalizacionTexto::oraciones, context);
    const auto nombre = co_await std::move(tarea);
    if (!nombre || !cliente) co_return std::nullopt;
    SubCategoriaArticulo s;
    s.idCategoriaArticulo = idCategoriaArticulo;
    s.idDepartamento = idDepartamento;
    s.nombreSubCategoria = *nombre;
    s.orden = 0;
    s.eliminado = QStringLiteral("N");
    auto tarea2 = detalle::crearYAvisar<SubCategoriaArticulo>(
        [&] { return cliente->crearSubCategoria(s, idempotencyKeySubCategoriaRapida(idCategoriaArticulo)); },
        fraseConNombreRapido(QStringLiteral(u"Subcategoría «"), *nombre, QStringLiteral(u"» creada")),
        QStringLiteral(u"No se pudo crear la subcategoría"));
    co_return co_await std::move(tarea2);
}

} // namespace nuvra
