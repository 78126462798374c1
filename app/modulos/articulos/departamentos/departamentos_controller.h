#pragma once

#include "marco/controlador.h"
#include "models/departamento.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class ApiDepartamentoService;

// Los departamentos de la empresa activa: se listan, se crean, se renombran, se ocultan y se
// borran. La lista solo cambia con una carga que sale bien.
class DepartamentosController : public Controlador {
    Q_OBJECT
public:
    DepartamentosController();

    QProperty<bool> cargando{false};
    // Un alta en curso: otra alta mientras tanto no hace nada.
    QProperty<bool> guardando{false};
    QProperty<bool> mostrarOcultos{false};
    QProperty<QList<Departamento>> departamentos;

    // El diálogo del nombre: título, texto inicial y botón de confirmar; el texto si se
    // confirmó. Las pruebas lo cambian.
    using PedirNombre = std::function<QCoro::Task<std::optional<QString>>(
        QString titulo, QString textoInicial, QString textoConfirmar)>;
    PedirNombre pedirNombre;
    std::function<QWidget*()> contextoDialogos;

    void onInit() override;
    void onClose() override;

    QCoro::Task<> cargarDepartamentos();
    void cambiarFiltroOcultos(bool valor);
    QCoro::Task<> abrirDialogoCrear();
    QCoro::Task<> crearDepartamentoDesdeTexto(QString texto);
    QCoro::Task<> abrirDialogoEditar(Departamento departamento);
    QCoro::Task<> actualizarDepartamento(qint64 idDepartamento, QString texto);
    QCoro::Task<> ocultarDepartamento(qint64 idDepartamento);
    QCoro::Task<> eliminarDepartamentoPermanente(qint64 idDepartamento);

    static bool estaOculto(const Departamento& departamento);

private:
    QCoro::Task<std::optional<QString>> pedirNombre_(QString titulo, QString textoInicial,
                                                     QString textoConfirmar);
    // Corre una escritura, avisa "Listo" con el texto y recarga; si falla, "Error".
    QCoro::Task<> escribir_(QCoro::Task<> peticion, QString listo, QString falla);

    ApiDepartamentoService& api_;
};

} // namespace nuvra
