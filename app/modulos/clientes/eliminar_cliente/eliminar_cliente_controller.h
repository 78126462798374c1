#pragma once

#include "marco/controlador.h"
#include "models/cliente.h"

#include <QColor>
#include <QList>
#include <QProperty>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class ApiClienteService;

struct OpcionesEliminarCliente {
    // La galería de pantallas arma el controlador con datos de muestra, sin cargar.
    bool cargarAlIniciar = true;
};

// La depuración de clientes: todos los clientes de una vez (con los ocultos si se pide), y
// ocultar, volver a mostrar o borrar para siempre, siempre tras confirmar. Ocultar y borrar
// piden además el permiso o el PIN del administrador.
class EliminarClienteController : public Controlador {
    Q_OBJECT
public:
    explicit EliminarClienteController(OpcionesEliminarCliente opciones = {});
    ~EliminarClienteController() override;

    void onInit() override;

    QProperty<QList<Cliente>> clientes;
    QProperty<bool> cargando{false};
    QProperty<bool> incluirOcultos{false};

    QCoro::Task<> recargarListar();
    QCoro::Task<> toggleIncluirOcultos(bool valor);
    QCoro::Task<> confirmarAlternarVisibilidad(Cliente cliente);
    QCoro::Task<> confirmarEliminarPermanentemente(Cliente cliente);

    // El alias recortado, o el nombre cuando el alias queda vacío.
    static QString nombreMostrado(const Cliente& cliente);
    // "id: 7 — eliminadoCliente: N" o "Factura: … · id: 7".
    static QString lineaSecundaria(const Cliente& cliente);
    static QString mensajeConfirmarOcultar(const Cliente& cliente);
    static QString mensajeConfirmarMostrar(const Cliente& cliente);
    static QString mensajeConfirmarEliminar(const Cliente& cliente);

    // La confirmación y la autorización; las pruebas las cambian por respuestas fijas.
    std::function<QCoro::Task<bool>(QString mensaje, QString confirmar, QString titulo,
                                    std::optional<QColor> colorConfirmar)>
        confirmar;
    std::function<QCoro::Task<bool>(QStringList lineas, QString titulo)> autorizar;

private:
    // El aviso de una petición fallida; una guardada para después se avisa aparte.

    ApiClienteService& api_;
    OpcionesEliminarCliente opciones_;
};

} // namespace nuvra
