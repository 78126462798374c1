#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class ApiArticuloService;

// Comprueba, tras una pausa al escribir, que el SKU y el SKU de proveedor no los tenga ya
// otro artículo. Cada código lleva su espera, su número de comprobación y su respuesta; la
// comprobación más nueva es la única que escribe su resultado, así una respuesta vieja que
// llega tarde no pisa a la del texto actual.
class ArticuloValidacionSkuHelper : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds esperaPorOmision{550};

    ArticuloValidacionSkuHelper(ApiArticuloService* apiArticulo, std::optional<qint64> idArticuloExcluir,
                                std::function<void()> alCambiar, QObject* parent = nullptr);
    ~ArticuloValidacionSkuHelper() override;

    static QString normalizarSku(const QString& texto);

    void programarValidacionSku(const QString& codigoNormalizado);
    void programarValidacionSkuProveedor(const QString& codigoNormalizado);
    // Lo que impide guardar, o nada. Una comprobación fallida o pendiente de arrancar no bloquea.
    std::optional<QString> motivoBloqueoGuardado(const QString& sku, const QString& skuProveedor) const;
    void dispose();

    bool validandoSku() const { return validandoSku_; }
    bool validandoSkuProveedor() const { return validandoSkuProveedor_; }
    std::optional<bool> skuDisponible() const { return skuDisponible_; }
    std::optional<bool> skuProveedorDisponible() const { return skuProveedorDisponible_; }

    // El artículo que no cuenta como dueño (el que se edita); sin valor al dar de alta.
    void fijarIdExcluir(std::optional<qint64> id) { idArticuloExcluir_ = id; }
    // Con lectores, una comprobación no sale si el campo ya cambió y su respuesta solo se
    // escribe si el campo sigue diciendo lo mismo.
    void fijarLectores(std::function<QString()> sku, std::function<QString()> skuProveedor);

    // Las pruebas acortan la pausa.
    void fijarEspera(std::chrono::milliseconds espera);

private:
    struct Codigo {
        QTimer temporizador;
        QString pendiente;
        quint64 secuencia = 0;
    };

    void programar_(Codigo& c, bool proveedor, const QString& codigo);
    QCoro::Task<> validar_(bool proveedor, QString codigo);

    ApiArticuloService* apiArticulo_;
    std::optional<qint64> idArticuloExcluir_;
    std::function<QString()> lectorSku_;
    std::function<QString()> lectorSkuProveedor_;
    std::function<void()> alCambiar_;
    Codigo sku_;
    Codigo skuProveedor_;
    bool validandoSku_ = false;
    bool validandoSkuProveedor_ = false;
    std::optional<bool> skuDisponible_;
    std::optional<bool> skuProveedorDisponible_;
    bool cerrado_ = false;
};

} // namespace nuvra
