#pragma once

#include "marco/resultado.h"
#include "models/categoria_articulo.h"
#include "models/departamento.h"
#include "models/subcategoria_articulo.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class ApiCategoriaArticuloService;
class ApiDepartamentoService;
class ApiSubCategoriaArticuloService;

// "departamento-FERRETERÍA-<ms>": el nombre recortado en mayúsculas y los milisegundos del
// reloj del programa. Van tal cual; la capa de cabeceras los deja en ASCII imprimible.
QString idempotencyKeyDepartamentoRapido(const QString& nombre);
QString idempotencyKeyCategoriaRapida(qint64 idDepartamento, const QString& nombre);
QString idempotencyKeySubCategoriaRapida(qint64 idCategoriaArticulo);

// Piden el nombre en su página, crean el registro y avisan; dan lo que devolvió el servidor,
// o nada si se canceló o falló. No recargan ni eligen nada: eso lo hace quien llama.
QCoro::Task<std::optional<Departamento>> solicitarYCrearDepartamentoRapido(ApiDepartamentoService& api,
                                                                           QWidget* context = nullptr);
// Sin departamento (id menor que 1) avisa y no abre la página.
QCoro::Task<std::optional<CategoriaArticulo>>
solicitarYCrearCategoriaRapida(ApiCategoriaArticuloService& api, qint64 idDepartamento,
                               QWidget* context = nullptr);
QCoro::Task<std::optional<SubCategoriaArticulo>>
solicitarYCrearSubCategoriaRapida(ApiSubCategoriaArticuloService& api, qint64 idCategoriaArticulo,
                                  qint64 idDepartamento, QWidget* context = nullptr);

namespace detalle {
// El paso común de toda creación al vuelo: la llamada y su aviso ("Listo" con la frase de
// éxito, "Error" con el texto técnico del servidor o la frase de fallo).
template <class T, class Llamada>
QCoro::Task<std::optional<T>> crearYAvisar(Llamada llamada, QString exito, QString fallo);
void avisarCreacion(const QString& titulo, const QString& mensaje);
QString mensajeFalloCreacion(std::exception_ptr error, const QString& fallo);
} // namespace detalle

template <class T, class Llamada>
QCoro::Task<std::optional<T>> detalle::crearYAvisar(Llamada llamada, QString exito, QString fallo) {
    auto tarea = llamada();
    auto r = co_await intentar(tarea);
    // Quedó en el equipo y se crea al volver la conexión: aún no hay nada que elegir.
    if (const auto* g = r.guardado()) {
        avisarCreacion(QStringLiteral("Offline"), g->mensaje());
        co_return std::nullopt;
    }
    std::optional<T> creado = std::move(r).comoOpcional();
    const std::exception_ptr error = r.fallo();
    if (!creado) {
        avisarCreacion(QStringLiteral("Error"), mensajeFalloCreacion(error, fallo));
        co_return std::nullopt;
    }
    avisarCreacion(QStringLiteral("Listo"), exito);
    co_return creado;
}

} // namespace nuvra
