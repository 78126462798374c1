#pragma once

#include "core/network/claves_en_duda.h"
#include "marco/controlador.h"
#include "marco/texto_editable.h"
#include "models/cliente.h"
#include "models/garantia_compostura.h"
#include "models/proveedor.h"

#include <QDate>
#include <QList>
#include <QProperty>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class ApiClienteService;
class ApiGarantiaComposturaService;
class ApiProveedorService;

// Alta o edición de un envío al taller de un proveedor. Sin argumentos crea; con {"id": n}
// edita el envío n.
class FormularioGarantiaComposturaController : public Controlador {
    Q_OBJECT
public:
    struct Opciones {
        // Los argumentos de la ruta; sin valor, los de la ruta de arriba del navegador.
        std::optional<QVariant> argumentos{};
        // La galería de pantallas arma el formulario sin ir al servidor.
        bool cargarAlIniciar = true;
    };

    FormularioGarantiaComposturaController();
    explicit FormularioGarantiaComposturaController(Opciones opciones);

    void onInit() override;
    void onClose() override;

    std::optional<qint64> id;
    QProperty<bool> cargando{false};
    QProperty<QList<Proveedor>> proveedores;
    QProperty<QList<Cliente>> clientes;
    QProperty<QString> tipo{QStringLiteral("GARANTIA")};
    QProperty<QString> estado{QStringLiteral("ENVIADA")};
    QProperty<bool> tieneCorto{false};
    QProperty<std::optional<QDate>> fechaEnvio;
    QProperty<std::optional<QDate>> fechaAproxEntrega;
    QProperty<std::optional<QDate>> fechaEntregaReal;
    QProperty<std::optional<qint64>> idProveedor;
    QProperty<std::optional<qint64>> idCliente;
    TextoEditable equipoCtrl;
    TextoEditable numeroSerieCtrl;
    TextoEditable folioGuiaCtrl;
    TextoEditable descripcionCortoCtrl;
    TextoEditable observacionesCtrl;

    bool editando() const { return id.has_value(); }

    QCoro::Task<> elegirFecha(QProperty<std::optional<QDate>>& valor, QString textoAyuda);
    QCoro::Task<> guardar();

    // "Elegir…" sin fecha; si no, "yyyy-MM-dd".
    static QString fmtFecha(const std::optional<QDate>& fecha);

    // El calendario y el cierre de la ruta; las pruebas los cambian.
    std::function<QCoro::Task<std::optional<QDate>>(QDate inicial, QString ayuda)> pedirFecha;
    std::function<void(QVariant resultado)> cerrar;

private:
    QCoro::Task<> cargarCatalogos_();
    QCoro::Task<> cargarExistente_(qint64 id);
    GarantiaCompostura armarModelo_() const;
    std::optional<QString> validarLocal_(const GarantiaCompostura& registro) const;
    QString crearIdempotencyKey_(const GarantiaCompostura& registro) const;
    void leerArgumentos_(const QVariant& argumentos);

    ApiGarantiaComposturaService& api_;
    ApiProveedorService& apiProveedores_;
    ApiClienteService& apiClientes_;
    Opciones opciones_;
    // Las claves de las altas cuyo envío quedó sin respuesta: el reintento lleva la misma.
    ClavesEnDuda clavesAlta_;
};

} // namespace nuvra
