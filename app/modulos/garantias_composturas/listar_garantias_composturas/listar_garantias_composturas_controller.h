#pragma once

#include "marco/controlador.h"
#include "models/garantia_compostura.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <QVariant>
#include <functional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class ApiGarantiaComposturaService;

// Los envíos de equipos al taller de un proveedor (garantías y composturas) con sus filtros.
// Las cargas no se forman en fila: cuando se empalman, solo la más nueva pone su respuesta.
class ListarGarantiasComposturasController : public Controlador {
    Q_OBJECT
public:
    static inline const QString kCodigoMutar = QStringLiteral("acc.garantias_composturas.mutar");

    struct Opciones {
        // La galería de pantallas arma el controlador con datos de muestra, sin cargar.
        bool cargarAlIniciar = true;
    };

    ListarGarantiasComposturasController();
    explicit ListarGarantiasComposturasController(Opciones opciones);

    void onInit() override;
    void onClose() override;

    QProperty<QList<GarantiaCompostura>> registros;
    QProperty<bool> cargando{false};
    QProperty<QString> filtroTipo;
    QProperty<QString> filtroEstado;
    QProperty<bool> soloVencidas{false};

    QCoro::Task<> cargar();
    QCoro::Task<> ocultar(GarantiaCompostura registro);
    QCoro::Task<> irAEditar(GarantiaCompostura registro);
    QCoro::Task<> irAAgregar();

    // Cada filtro nuevo vuelve a cargar.
    void cambiarTipo(const QString& tipo);
    void cambiarEstado(const QString& estado);
    void cambiarSoloVencidas(bool solo);

    // Se lee en cada uso: el permiso puede cambiar con la sesión.
    bool puedeMutar() const;

    // Abre el formulario y termina cuando se cierra; las pruebas lo cambian.
    std::function<QCoro::Task<QVariant>(QVariant argumentos)> abrirFormulario;

private:
    ApiGarantiaComposturaService& api_;
    Opciones opciones_;
    quint64 cargaVigente_ = 0;
    int cargasEnCurso_ = 0;
};

} // namespace nuvra
