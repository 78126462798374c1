#pragma once

#include "marco/controlador.h"
#include "models/grupo_compatibilidad.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

// Los grupos de compatibilidad bajo los que se archivan los productos relacionados: se
// listan, se crean, se renombran, se ocultan y se borran. La lista solo cambia con una
// carga que sale bien; los cambios nunca la editan en el lugar.
class CompatibilidadArticulosController : public Controlador {
    Q_OBJECT
public:
    QProperty<bool> cargando{false};
    // Un alta o un cambio de nombre en curso.
    QProperty<bool> guardando{false};
    QProperty<bool> mostrarOcultos{false};
    QProperty<QList<GrupoCompatibilidad>> grupos;

    // El diálogo del nombre: título, texto inicial y botón de confirmar; el texto escrito si
    // se confirmó. Las pruebas lo cambian.
    using PedirNombre = std::function<QCoro::Task<std::optional<QString>>(
        QString titulo, QString textoInicial, QString textoConfirmar)>;
    PedirNombre pedirNombre;
    // Sobre qué ventana se abre el diálogo.
    std::function<QWidget*()> contextoDialogos;

    void onInit() override;

    QCoro::Task<> cargarGrupos();
    QCoro::Task<> cambiarFiltroOcultos(bool valor);
    QCoro::Task<> abrirDialogoCrear();
    QCoro::Task<> crearDesdeTexto(QString texto);
    QCoro::Task<> abrirDialogoEditar(GrupoCompatibilidad grupo);
    QCoro::Task<> actualizar(qint64 idGrupoCompatibilidad, QString texto);
    QCoro::Task<> ocultar(qint64 idGrupoCompatibilidad);
    QCoro::Task<> eliminarPermanente(qint64 idGrupoCompatibilidad);

    static bool estaOculto(const GrupoCompatibilidad& grupo);
    // El nombre como se guarda: recortado y en mayúsculas.
    static QString nombreNormalizado(const QString& texto);

    // El diálogo del nombre del kit: "Nombre" con su pista, enfocado y en mayúsculas;
    // "Cancelar", Esc o un toque fuera no dan nada.
    static QCoro::Task<std::optional<QString>>
    mostrarDialogoNombre(QString titulo, QString textoInicial, QString textoConfirmar, QWidget* contexto);

private:
    QCoro::Task<std::optional<QString>> pedirNombre_(QString titulo, QString textoInicial,
                                                     QString textoConfirmar);
};

} // namespace nuvra
