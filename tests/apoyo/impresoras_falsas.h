#pragma once

#include "marco/plataforma/impresion_sistema_plataforma.h"
#include "marco/plataforma/impresora_raw.h"

#include <QList>
#include <QString>
#include <optional>

namespace nuvra::pruebas {

// Las colas crudas del sistema: guarda cada trabajo; con `fallo` puesto, falla con él.
class ImpresoraRawFalsa : public ImpresoraRaw {
public:
    struct Trabajo {
        QByteArray datos;
        QString nombre;
        QString impresora;
    };
    QList<Trabajo> trabajos;
    std::optional<QString> fallo;

    QCoro::Task<> enviar(QByteArray datos, QString trabajo, QString impresora) override;
};

// La impresión del sistema sin impresoras reales: una lista fija, impresiones directas que
// se aceptan o se rechazan y diálogos que solo se anotan. Cada llamada guarda el PDF que dio
// la disposición para el formato que se pidió.
class ImpresionSistemaFalsa : public ImpresionSistemaPlataforma {
public:
    struct Llamada {
        bool dialogo = false;
        ImpresoraSistema impresora;
        QString trabajo;
        FormatoPaginaImpresion formato;
        bool usarPapelDelDriver = false;
        QByteArray pdf;
    };
    QList<ImpresoraSistema> lista;
    bool aceptaDirecto = true;
    std::optional<QString> falloLista;
    QList<Llamada> llamadas;

    QCoro::Task<QList<ImpresoraSistema>> impresoras() override;
    QCoro::Task<bool> imprimirDirecto(ImpresoraSistema impresora, DisposicionImpresion disposicion,
                                      QString trabajo, FormatoPaginaImpresion formato,
                                      bool usarPapelDelDriver) override;
    QCoro::Task<> abrirDialogo(DisposicionImpresion disposicion, QString trabajo,
                               FormatoPaginaImpresion formato, bool usarPapelDelDriver) override;
    int dialogos() const;
    int directas() const;
};

} // namespace nuvra::pruebas
